#include <storage_impl/StorageImpl.h>

#include <storage_impl/impl/AttachmentDaoImpl.h>
#include <storage_impl/impl/AttachmentDownloadTaskDaoImpl.h>
#include <storage_impl/impl/AttachmentUploadTaskDaoImpl.h>
#include <storage_impl/impl/DaoImplNeeds.h>
#include <storage_impl/impl/EntityIdCounterDaoImpl.h>
#include <storage_impl/impl/LocalDataItemDaoImpl.h>
#include <storage_impl/impl/PreparedQueryPool.h>
#include <storage_impl/impl/RoomDaoImpl.h>
#include <storage_impl/impl/ServerPropertyDaoImpl.h>
#include <storage_impl/impl/SqlError.h>
#include <storage_impl/impl/TextMessageDaoImpl.h>
#include <storage_impl/impl/TransactionAutomator.h>
#include <storage_impl/impl/UserDaoImpl.h>
#include <storage_impl/impl/UserPictureDaoImpl.h>
#include <storage_impl/impl/UserSessionSnapshotDaoImpl.h>
#include <storage_impl/impl/KnownLoginPairDaoImpl.h>
#include <storage_impl/impl/UserToRoomRelationDaoImpl.h>

#include <qtaux_core/misc/PrivateFiles.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace
{
constexpr QFile::Permissions FilePermissions = QFile::ReadOwner | QFile::WriteOwner;
}

StorageImpl::StorageImpl(const QString& databaseFilePathName, QObject* parent)
    : Storage(parent), m_database(std::make_unique<QSqlDatabase>())
{
    const QCoreApplication* application = QCoreApplication::instance();
    // Tested by class name, so this code needs no link to the widgets module. The answer is kept
    // because close() must make the same choice for the checkpoint as the constructor makes for
    // WAL; without an application object it is false.
    m_isWidgetApplication = application && application->inherits("QApplication");
    // This throw and the folder one lie outside the try block: no connection is registered yet, so
    // there is nothing for close() to undo.
    if (databaseFilePathName.isEmpty())
        KORVEL_STORAGE_THROW_SILENTLY(QStringLiteral("The databaseFilePathName is empty."));
    m_databaseFilePathName = databaseFilePathName;
    const QString folder = QFileInfo(databaseFilePathName).absolutePath();
    if (!PrivateFiles::createFolder(folder))
        KORVEL_STORAGE_THROW_SILENTLY(QStringLiteral("Cannot create folder: ") + folder);
    // Modes an older version or a copy left open to other users are closed on every open.
    PrivateFiles::tightenFolder(folder);
    try {
        // SQLite would create the file with the process umask, and its journal copies the file's
        // mode; the database holds secrets, so a new file is made owner-only first.
        if (!QFileInfo::exists(m_databaseFilePathName)) {
            QFile file(m_databaseFilePathName);
            if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, FilePermissions))
                file.close();
        }
        *m_database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_databaseFilePathName);
        // Set before open(), so that a failed open still has its connection name removed by
        // close().
        m_isConnectionAdded = true;
        m_database->setDatabaseName(m_databaseFilePathName);
        if (!m_database->open())
            KORVEL_STORAGE_THROW_SILENTLY(QStringLiteral("Cannot open database: ") + m_databaseFilePathName);
        {
            QSqlQuery query(*m_database);
            query.exec(QStringLiteral("PRAGMA foreign_keys = ON"));
            KORVEL_STORAGE_CHECK(query);
        }
        if (m_isWidgetApplication) {
            QSqlQuery query(*m_database);
            // Also before the BEGIN: SQLite cannot switch to WAL inside a transaction. The mode is
            // stored in the file and outlasts this connection.
            query.exec(QStringLiteral("PRAGMA journal_mode = WAL"));
            KORVEL_STORAGE_CHECK(query);
        }
        // The pool gets a plain pointer to the connection object, so close() must drop the pool
        // before m_database.
        m_preparedQueryPool = std::make_unique<storage_impl::PreparedQueryPool>(m_database.get());
        // The tables and indexes of a new file in one transaction: each statement on its own would
        // wait for the disk a few times, and a first start holds the main thread meanwhile. A
        // failure leaves the transaction open, and closing the database undoes it.
        {
            QSqlQuery query(*m_database);
            query.exec(QStringLiteral("BEGIN"));
            KORVEL_STORAGE_CHECK(query);
        }
        // Built ahead of the others because DaoImplNeeds, which is handed to every DAO below,
        // takes a pointer to it.
        m_entityIdCounterDao = std::make_unique<storage_impl::EntityIdCounterDaoImpl>(m_preparedQueryPool.get());
        m_daoImplNeeds =
            std::make_unique<storage_impl::DaoImplNeeds>(m_preparedQueryPool.get(), m_entityIdCounterDao.get());
        storage_impl::DaoImplNeeds* needs = m_daoImplNeeds.get();
        m_userDao = std::make_unique<storage_impl::UserDaoImpl>(needs);
        m_userPictureDao = std::make_unique<storage_impl::UserPictureDaoImpl>(needs);
        m_roomDao = std::make_unique<storage_impl::RoomDaoImpl>(needs);
        m_userToRoomRelationDao = std::make_unique<storage_impl::UserToRoomRelationDaoImpl>(needs);
        m_textMessageDao = std::make_unique<storage_impl::TextMessageDaoImpl>(needs);
        m_attachmentDao = std::make_unique<storage_impl::AttachmentDaoImpl>(needs);
        m_attachmentUploadTaskDao = std::make_unique<storage_impl::AttachmentUploadTaskDaoImpl>(needs);
        m_attachmentDownloadTaskDao = std::make_unique<storage_impl::AttachmentDownloadTaskDaoImpl>(needs);
        m_localDataItemDao = std::make_unique<storage_impl::LocalDataItemDaoImpl>(needs);
        m_serverPropertyDao = std::make_unique<storage_impl::ServerPropertyDaoImpl>(needs);
        m_userSessionSnapshotDao = std::make_unique<storage_impl::UserSessionSnapshotDaoImpl>(needs);
        m_knownLoginPairDao = std::make_unique<storage_impl::KnownLoginPairDaoImpl>(needs);
        {
            QSqlQuery query(*m_database);
            // The new tables become permanent only here; a DAO constructor that throws skips this
            // and lands in the catch block with the transaction still open.
            query.exec(QStringLiteral("COMMIT"));
            KORVEL_STORAGE_CHECK(query);
        }
    } catch (...) {
        // C++ does not run the destructor of an object whose constructor threw. The members would
        // free themselves, but the connection name would stay registered with Qt.
        close();
        throw;
    }
}

StorageImpl::~StorageImpl()
{
    close();
}

// Works after a partial build and on a second call: resetting an empty pointer does nothing, and
// the steps below test what exists. Afterwards the DAO getters and commitGate() return null.
void StorageImpl::close()
{
    m_entityIdCounterDao.reset();
    m_daoImplNeeds.reset();
    m_userDao.reset();
    m_userPictureDao.reset();
    m_roomDao.reset();
    m_userToRoomRelationDao.reset();
    m_textMessageDao.reset();
    m_attachmentDao.reset();
    m_attachmentUploadTaskDao.reset();
    m_attachmentDownloadTaskDao.reset();
    m_localDataItemDao.reset();
    m_serverPropertyDao.reset();
    m_userSessionSnapshotDao.reset();
    m_knownLoginPairDao.reset();
    // Commits the open batch transaction, then finalises the pooled statements.
    m_preparedQueryPool.reset();
    // Comes after the pool is gone, because an open transaction or statement could hold the
    // checkpoint back. The outcome is not checked: closing goes on either way.
    if (m_isWidgetApplication && m_database && m_database->isOpen()) {
        QSqlQuery query(*m_database);
        query.exec(QStringLiteral("PRAGMA wal_checkpoint(3)"));
    }
    // Qt expects no handle to a connection to be left when its name is removed, so the object goes
    // first.
    m_database.reset();
    if (m_isConnectionAdded) {
        QSqlDatabase::removeDatabase(m_databaseFilePathName);
        // Without this a second close() could remove a connection that another storage has since
        // opened under the same path.
        m_isConnectionAdded = false;
    }
}

CommitGate* StorageImpl::commitGate() const
{
    // OnlineBackup asks for the gate again at each blocked step and falls back to its timer when
    // the gate is null or not holding.
    return m_preparedQueryPool ? m_preparedQueryPool->transactionAutomator()->commitGate() : nullptr;
}

UserDao* StorageImpl::userDao()
{
    return m_userDao.get();
}

UserPictureDao* StorageImpl::userPictureDao()
{
    return m_userPictureDao.get();
}

RoomDao* StorageImpl::roomDao()
{
    return m_roomDao.get();
}

UserToRoomRelationDao* StorageImpl::userToRoomRelationDao()
{
    return m_userToRoomRelationDao.get();
}

TextMessageDao* StorageImpl::textMessageDao()
{
    return m_textMessageDao.get();
}

AttachmentDao* StorageImpl::attachmentDao()
{
    return m_attachmentDao.get();
}

AttachmentUploadTaskDao* StorageImpl::attachmentUploadTaskDao()
{
    return m_attachmentUploadTaskDao.get();
}

AttachmentDownloadTaskDao* StorageImpl::attachmentDownloadTaskDao()
{
    return m_attachmentDownloadTaskDao.get();
}

LocalDataItemDao* StorageImpl::localDataItemDao()
{
    return m_localDataItemDao.get();
}

ServerPropertyDao* StorageImpl::serverPropertyDao()
{
    return m_serverPropertyDao.get();
}

UserSessionSnapshotDao* StorageImpl::userSessionSnapshotDao()
{
    return m_userSessionSnapshotDao.get();
}

KnownLoginPairDao* StorageImpl::knownLoginPairDao()
{
    return m_knownLoginPairDao.get();
}

const QString& StorageImpl::databaseFilePathName() const
{
    // The path as the caller gave it, not made absolute. It is also the connection name, so two
    // spellings of one path count as two connections.
    return m_databaseFilePathName;
}
