#pragma once

// Creates the accounts of an import with their room memberships, in three steps:
// 1. On the main thread, at once: names are trimmed and compared case-insensitively with the
//    existing users and with earlier names of the same import; empty names and duplicates are
//    logged and skipped. An empty password becomes 16 random bytes as 32 lower-case hex digits,
//    which nobody is told.
// 2. On the global thread pool: the stored password forms, the slow part, spread over the pool.
// 3. Back on the main thread, in batches of at most kRowsPerTurn rows (accounts and memberships),
//    one batch a loop turn, so that the loop serves other requests in between: each batch is
//    written in one call with the engine's signals blocked (names checked once more against
//    accounts made meanwhile), and the next one starts only after the COMMIT of its turn. No
//    engine event of the import reaches a listener; instead every connection of a user that
//    existed before gets one DataSyncRequiredEvent, and the server emits usersImported() for the
//    listeners that must re-read memberships.
// It answers once, after the last batch is committed, whatever was skipped. A batch whose turn
// fails to commit (or whose writes the storage refuses) ends the import there and is answered
// with CommitGate's failure text: the batches before it stay stored, nothing after it is written.
// Main thread, apart from the hashing tasks, which touch only their own slice of the results.

#include <network_message_processor/impl/RequestHandlerOf.h>

#include <client_server_protocol/src/UserRoomMessages.h>

#include <QPointer>
#include <QSet>

class CommitGate;
class Engine;

namespace network_message_processor_impl
{

class ImportUsersRequestHandler : public RequestHandlerOf<client_server_protocol::ImportUsersRequest>
{
    Q_OBJECT

public:
    // Rows one loop turn writes at most: a few milliseconds of the main thread, the COMMIT
    // included. A user's memberships are never split from the user.
    static constexpr int kRowsPerTurn = 200;

    // One account ready to store.
    struct PreparedUser
    {
        UserToImport user;
        QString userName;     // trimmed, letter case as typed
        QString lookupName;   // trimmed and lower-cased
        QString passwordHash; // empty when the stored form could not be made
    };

    using RequestHandlerOf::RequestHandlerOf;

    void start() override;

private:
    // Writes the users from `first` on, against the lookup names taken, until about `rowBudget`
    // rows are written; returns the index after the last user it handled and adds the rows it
    // wrote to `rows`.
    static qsizetype writeUsers(const QList<PreparedUser>& users, qsizetype first, int rowBudget, Engine* engine,
                                QSet<QString>& taken, int* rows);

    void writeBatch();
    // After the turn of a batch that wrote: the next batch, or the end.
    void awaitCommit(CommitGate* gate);
    void onBatchStored(bool isCommitted);
    void finish(bool isStored);

    QPointer<KorvelServer> m_server;
    QList<PreparedUser> m_users;
    qsizetype m_nextUser = 0;
    int m_batchRows = 0;      // written by the batch in flight
    bool m_hasStored = false; // some batch with rows committed
    QList<qint64> m_earlierUserIds;
    QMetaObject::Connection m_committedWatch;
    QMetaObject::Connection m_rolledBackWatch;
};

} // namespace network_message_processor_impl
