#pragma once

// Copies the open database of a running server into a new file while the server goes on
// writing, with SQLite's backup API over the storage's own connection: a page that the server
// changes after it was copied is written into the copy at once (SQLite does this for writes
// through the source connection), so the copy never starts over and holds every transaction
// committed before it finished. The copy runs in steps of about 1 MiB, one per pass of the event
// loop, so the main thread serves clients between steps and no writer waits for a lock of the
// copy. A step that meets the turn's open transaction runs again right after its COMMIT.
//
// The destination file is new (an existing one is refused) and made owner-only; it is written
// without a journal, and each step's pages are written out before the next step begins, by a
// thread of the copy's own so that the main thread never waits for the disk (see step()); the
// file is not synced: the caller syncs it when it must be durable. A failed or abandoned copy
// removes its file.
//
// Main thread only, like the storage. The storage must outlive the copy.

#include <QObject>
#include <QString>
#include <QTimer>

#include <thread>

struct sqlite3;
struct sqlite3_backup;
class StorageImpl;

class OnlineBackup : public QObject
{
    Q_OBJECT

public:
    OnlineBackup(StorageImpl* storage, const QString& destinationPath, QObject* parent = nullptr);
    // An unfinished copy is abandoned.
    ~OnlineBackup() override;

    // Starts the copy; finished() follows in a later pass of the event loop, once.
    void start();

    const QString& destinationPath() const { return m_destinationPath; }

Q_SIGNALS:
    // Empty `error`: the file holds the whole database.
    void finished(const QString& error);

private:
    Q_DISABLE_COPY_MOVE(OnlineBackup)

    void step();
    void writeOutThenStep();
    void stepAfterCommit();
    void stepOnceAfterCommit();
    void joinWriter();
    void finish(const QString& error);
    void closeDestination();

    StorageImpl* m_storage;
    QString m_destinationPath;
    sqlite3* m_destination = nullptr;
    sqlite3_backup* m_backup = nullptr;
    // Of the destination, for pushing each step's pages to the disk.
    int m_writtenFd = -1;
    int m_pagesPerStep = 256;
    QTimer m_stepTimer;
    QMetaObject::Connection m_afterCommit;
    QMetaObject::Connection m_afterRollback;
    // Writes the last step's pages out; the next step waits for it.
    std::thread m_writer;
};
