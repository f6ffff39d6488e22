#include <storage_impl/OnlineBackup.h>

#include <storage_impl/StorageImpl.h>

#include <storage/CommitGate.h>
#include <storage_impl/impl/SqliteHandle.h>

#include <QFile>
#include <QSqlDatabase>

#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

using storage_impl::sqliteErrorText;
using storage_impl::sqliteHandleOf;

namespace
{
constexpr int BytesPerStep = 1 << 20;

int pageSizeOf(sqlite3* database)
{
    sqlite3_stmt* statement = nullptr;
    int pageSize = 4096;
    if (sqlite3_prepare_v2(database, "PRAGMA page_size", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        pageSize = qMax(512, sqlite3_column_int(statement, 0));
    sqlite3_finalize(statement);
    return pageSize;
}
}

OnlineBackup::OnlineBackup(StorageImpl* storage, const QString& destinationPath, QObject* parent)
    : QObject(parent), m_storage(storage), m_destinationPath(destinationPath)
{
    m_stepTimer.setInterval(0);
    m_stepTimer.setSingleShot(true);
    connect(&m_stepTimer, &QTimer::timeout, this, &OnlineBackup::step);
}

OnlineBackup::~OnlineBackup()
{
    const bool isUnfinished = m_backup != nullptr;
    joinWriter();
    if (isUnfinished) {
        closeDestination();
        QFile::remove(m_destinationPath);
    }
}

void OnlineBackup::joinWriter()
{
    if (m_writer.joinable())
        m_writer.join();
}

void OnlineBackup::start()
{
    sqlite3* source = m_storage->m_database ? sqliteHandleOf(*m_storage->m_database) : nullptr;
    if (!source) {
        QTimer::singleShot(0, this, [this] { Q_EMIT finished(QStringLiteral("The database is not open.")); });
        return;
    }
    // New and owner-only before SQLite opens it: SQLite would create it with the process umask.
    QFile file(m_destinationPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner)) {
        const QString error = QStringLiteral("Cannot create %1: %2").arg(m_destinationPath, file.errorString());
        QTimer::singleShot(0, this, [this, error] { Q_EMIT finished(error); });
        return;
    }
    file.close();
    m_writtenFd = ::open(QFile::encodeName(m_destinationPath).constData(), O_RDONLY | O_CLOEXEC);
    int code = sqlite3_open_v2(QFile::encodeName(m_destinationPath).constData(), &m_destination,
                               SQLITE_OPEN_READWRITE, nullptr);
    if (code == SQLITE_OK)
        code = sqlite3_exec(m_destination, "PRAGMA journal_mode = OFF; PRAGMA synchronous = OFF", nullptr, nullptr,
                            nullptr);
    if (code != SQLITE_OK) {
        finish(sqliteErrorText(m_destination, code));
        return;
    }
    m_backup = sqlite3_backup_init(m_destination, "main", source, "main");
    if (!m_backup) {
        finish(sqliteErrorText(m_destination, sqlite3_errcode(m_destination)));
        return;
    }
    m_pagesPerStep = qMax(1, BytesPerStep / pageSizeOf(source));
    m_stepTimer.start();
}

void OnlineBackup::step()
{
    joinWriter();
    const int code = sqlite3_backup_step(m_backup, m_pagesPerStep);
    if (code == SQLITE_OK) {
        writeOutThenStep();
        return;
    }
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED) {
        stepAfterCommit();
        return;
    }
    if (code == SQLITE_DONE) {
        finish(QString());
        return;
    }
    finish(sqliteErrorText(nullptr, code));
}

// The turn's transaction is open: the step waits for its COMMIT and runs right after it, before
// the pass reads the next request, which would open the next one. Retried on a later pass
// instead, it would meet an open transaction on every pass while clients keep writing.
void OnlineBackup::stepAfterCommit()
{
    CommitGate* gate = m_storage->commitGate();
    if (!gate || !gate->isHolding()) {
        m_stepTimer.start();
        return;
    }
    m_afterCommit = connect(gate, &CommitGate::committed, this, &OnlineBackup::stepOnceAfterCommit);
    m_afterRollback = connect(gate, &CommitGate::rolledBack, this, &OnlineBackup::stepOnceAfterCommit);
}

void OnlineBackup::stepOnceAfterCommit()
{
    disconnect(m_afterCommit);
    disconnect(m_afterRollback);
    step();
}

// The step's pages go to the disk before the next step: left to pile up in the page cache, they
// would all be written ahead of the server's next COMMIT's sync, which then waits for the whole
// copy (seconds for 200 MB), and every client with it. The wait is the writer thread's: on a slow
// disk, a megabyte takes a quarter of a second, which the main thread spends on its clients.
void OnlineBackup::writeOutThenStep()
{
    if (m_writtenFd < 0) {
        m_stepTimer.start();
        return;
    }
    m_writer = std::thread([this, fd = m_writtenFd] {
        ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WAIT_BEFORE | SYNC_FILE_RANGE_WRITE | SYNC_FILE_RANGE_WAIT_AFTER);
        // Dropped unread if the copy is destroyed first: its destructor joins this thread.
        QMetaObject::invokeMethod(&m_stepTimer, qOverload<>(&QTimer::start), Qt::QueuedConnection);
    });
}

void OnlineBackup::finish(const QString& error)
{
    m_stepTimer.stop();
    disconnect(m_afterCommit);
    disconnect(m_afterRollback);
    joinWriter();
    QString failure = error;
    if (m_backup) {
        const int code = sqlite3_backup_finish(m_backup);
        m_backup = nullptr;
        if (failure.isEmpty() && code != SQLITE_OK)
            failure = sqliteErrorText(m_destination, code);
    }
    closeDestination();
    if (!failure.isEmpty())
        QFile::remove(m_destinationPath);
    Q_EMIT finished(failure);
}

void OnlineBackup::closeDestination()
{
    if (m_backup) {
        sqlite3_backup_finish(m_backup);
        m_backup = nullptr;
    }
    sqlite3_close(m_destination);
    m_destination = nullptr;
    if (m_writtenFd >= 0)
        ::close(m_writtenFd);
    m_writtenFd = -1;
}

#include "moc_OnlineBackup.cpp"
