#pragma once

// Creates the accounts of an import with their room memberships, in three steps:
// 1. On the main thread, at once: names are trimmed and compared case-insensitively with the
//    existing users and with earlier names of the same import; empty names and duplicates are
//    logged and skipped. An empty password becomes 16 random bytes as 32 lower-case hex digits,
//    which nobody is told.
// 2. On the global thread pool: the stored password forms, the slow part, spread over the pool.
// 3. Back on the main thread, in one call with the engine's signals blocked (doImport): the users
//    (each with its trimmed name as typed) and their memberships, names checked once more against
//    accounts made meanwhile. No engine event of the import reaches a listener; instead every
//    connection of a user that existed before gets one DataSyncRequiredEvent, and the server
//    emits usersImported() for the listeners that must re-read memberships.
// Then it answers, whatever was skipped. Main thread, apart from the hashing tasks, which touch
// only their own slice of the results.

#include <network_message_processor/impl/RequestHandlerOf.h>

#include <client_server_protocol/src/ImportUsersRequest.h>

#include <QPointer>
#include <QSet>

class Engine;

namespace network_message_processor_impl
{

class ImportUsersRequestHandler : public RequestHandlerOf<client_server_protocol::ImportUsersRequest>
{
    Q_OBJECT

public:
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

    // Step 3 without the events and the answer.
    static void doImport(const QList<PreparedUser>& users, Engine* engine);

private:
    // The same against the lookup names of the accounts that exist.
    static void doImport(const QList<PreparedUser>& users, Engine* engine, QSet<QString> taken);
    void writeAndAnswer();

    QPointer<KorvelServer> m_server;
    QList<PreparedUser> m_users;
};

} // namespace network_message_processor_impl
