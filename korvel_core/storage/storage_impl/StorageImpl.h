#pragma once

// The SQLite storage: one database file opened through Qt's "QSQLITE" driver with foreign keys
// on, the prepared-query pool with its per-turn batch transaction, the id counter and the SQL
// DAOs, which create their tables (IF NOT EXISTS) when the storage is built.
//
// Main thread only: the connection belongs to the thread that built the storage, and the batch
// transaction relies on everything between two passes of the event loop being sequential.
// A StorageImpl is either fully built (file open, every table present, no transaction open) or
// its constructor has thrown StorageException and left nothing behind. Its destructor commits the
// open batch transaction and removes the connection.
//
// The Qt connection is named after the file path, so one process opens a path once at a time.
// A new storage folder is created 0700 and a new database file 0600; on every open the folder and
// the files directly in it (database, journal, lock, the old version 8 file) lose their group and
// other bits, with a warning naming each file changed (PrivateFiles).
//
// commitGate holds while the batch transaction is open; the server's outgoing paths wait on it so
// that nothing acknowledged can be lost (CommitGate). Null once the storage is closed.
//
// The event dispatcher brackets each event with a StorageEventScope over this object so that a
// failing event leaves none of its writes in the batch.

#include <storage/Storage.h>

#include <memory>

class CommitGate;
class QSqlDatabase;
class StorageEventScope;

namespace storage_impl
{
class AttachmentDaoImpl;
class AttachmentDownloadTaskDaoImpl;
class AttachmentUploadTaskDaoImpl;
class DaoImplNeeds;
class EntityIdCounterDaoImpl;
class LocalDataItemDaoImpl;
class PreparedQueryPool;
class RoomDaoImpl;
class ServerPropertyDaoImpl;
class TextMessageDaoImpl;
class UserDaoImpl;
class UserPictureDaoImpl;
class UserSessionSnapshotDaoImpl;
class KnownLoginPairDaoImpl;
class UserToRoomRelationDaoImpl;
}

class StorageImpl : public Storage
{
public:
    StorageImpl(const QString& databaseFilePathName, QObject* parent);
    ~StorageImpl() override;

    UserDao* userDao() override;
    UserPictureDao* userPictureDao() override;
    RoomDao* roomDao() override;
    UserToRoomRelationDao* userToRoomRelationDao() override;
    TextMessageDao* textMessageDao() override;
    AttachmentDao* attachmentDao() override;
    AttachmentUploadTaskDao* attachmentUploadTaskDao() override;
    AttachmentDownloadTaskDao* attachmentDownloadTaskDao() override;
    LocalDataItemDao* localDataItemDao() override;
    ServerPropertyDao* serverPropertyDao() override;
    UserSessionSnapshotDao* userSessionSnapshotDao() override;
    KnownLoginPairDao* knownLoginPairDao() override;
    const QString& databaseFilePathName() const override;

    CommitGate* commitGate() const;

private:
    friend class StorageEventScope;
    friend class OnlineBackup;

    // Tears down whatever exists, in the reverse order of building; also after a failed build.
    void close();

    QString m_databaseFilePathName;
    std::unique_ptr<QSqlDatabase> m_database;
    bool m_isWidgetApplication = false;
    bool m_isConnectionAdded = false;
    std::unique_ptr<storage_impl::PreparedQueryPool> m_preparedQueryPool;
    std::unique_ptr<storage_impl::EntityIdCounterDaoImpl> m_entityIdCounterDao;
    std::unique_ptr<storage_impl::DaoImplNeeds> m_daoImplNeeds;
    std::unique_ptr<storage_impl::UserDaoImpl> m_userDao;
    std::unique_ptr<storage_impl::UserPictureDaoImpl> m_userPictureDao;
    std::unique_ptr<storage_impl::RoomDaoImpl> m_roomDao;
    std::unique_ptr<storage_impl::UserToRoomRelationDaoImpl> m_userToRoomRelationDao;
    std::unique_ptr<storage_impl::TextMessageDaoImpl> m_textMessageDao;
    std::unique_ptr<storage_impl::AttachmentDaoImpl> m_attachmentDao;
    std::unique_ptr<storage_impl::AttachmentUploadTaskDaoImpl> m_attachmentUploadTaskDao;
    std::unique_ptr<storage_impl::AttachmentDownloadTaskDaoImpl> m_attachmentDownloadTaskDao;
    std::unique_ptr<storage_impl::LocalDataItemDaoImpl> m_localDataItemDao;
    std::unique_ptr<storage_impl::ServerPropertyDaoImpl> m_serverPropertyDao;
    std::unique_ptr<storage_impl::UserSessionSnapshotDaoImpl> m_userSessionSnapshotDao;
    std::unique_ptr<storage_impl::KnownLoginPairDaoImpl> m_knownLoginPairDao;
};
