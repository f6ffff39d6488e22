#pragma once

// Batches every write made between two passes of the event loop into one SQLite transaction:
// the first write of a turn runs BEGIN and starts a zero-interval single-shot timer whose
// timeout commits. Inside that transaction each dispatched event that writes gets a savepoint of
// its own (see StorageEventScope), so an event that fails leaves none of its writes behind.
//
// Nothing may leave the process for a write before that write is committed: the automator owns
// the database's CommitGate, holds it from BEGIN to the end of the transaction and releases it
// right after COMMIT (committed) or after a failed COMMIT's rollback (rolled back).
//
// Main thread only: the timer fires on the thread that created the automator.
// Invariants: a transaction is open exactly while the commit timer is active or a commit is
// deferred; savepoints are open only inside a transaction, for the outermost
// m_openSavepointCount of the m_eventScopeDepth event scopes.

#include <storage/CommitGate.h>

#include <QObject>
#include <QString>
#include <QTimer>

class QSqlDatabase;

namespace storage_impl
{
class TransactionAutomator : public QObject
{
public:
    explicit TransactionAutomator(QSqlDatabase* database);
    // Commits an open transaction at once; a failure is logged, nothing is thrown.
    ~TransactionAutomator() override;

    // Opens the turn's transaction unless one is open, then the savepoints of the event scopes
    // that have none yet. Called before every write. Throws StorageException when BEGIN or
    // SAVEPOINT fails; after a failed BEGIN no transaction counts as open.
    void ensureTransaction();

    // Commits the turn's transaction; run by the timer. A failed COMMIT is logged and rolled
    // back, so the next turn starts clean. While an event scope holds a savepoint (a nested
    // event loop ran the timer) the commit waits for the scope's end.
    void commitTransaction();

    bool isTransactionOpen() const;
    CommitGate* commitGate() { return &m_commitGate; }

    // The event dispatcher's bracket around one event; see StorageEventScope. Scopes nest.
    void beginEventScope();
    // Releases the scope's savepoint, after rolling back to it when rollBack is set. Failures are
    // logged, nothing is thrown. True when writes of the scope were rolled back.
    bool endEventScope(bool rollBack);

private:
    Q_DISABLE_COPY_MOVE(TransactionAutomator)

    static QString savepointName(int depth);
    // Runs one statement on a new query; returns the error text, empty on success.
    QString execute(const QString& sql);
    void commitNow();

    QSqlDatabase* m_database;
    CommitGate m_commitGate;
    QTimer m_commitTimer;
    bool m_commitDeferred = false;
    int m_eventScopeDepth = 0;
    int m_openSavepointCount = 0;
};
}
