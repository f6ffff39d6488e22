#pragma once

// What a server started on a database without users puts into it, so a fresh installation can be
// logged into and tried at once: the administrator "admin" and the test users "bob" and "alice"
// with their pictures, a private room of the administrator with each of them, the public room
// "Welcome!" that all three belong to (pinned), and three introducing HTML messages. A database
// that holds any user is never seeded again; there is no marker besides the users themselves.
//
// Everything goes through the engine and is announced like any other change; a refused step is
// logged by the engine and the next one runs. A StorageException passes through to the caller.
// Main thread, at the end of start-up. The default accounts take two turns, so that the main
// thread never hashes: their stored forms are made on the thread pool (DefaultAccountForms), and
// the accounts are written in one later turn, all of them in the caller's event scope or none.

#include <QString>

class DefaultAccountForms;
class Engine;
class KorvelServer;

// What the start-up still has to do once fillInitialData returns.
enum class InitialDataStep
{
    // Nothing: the database has users, or the test data filler has started.
    Done,
    // The test-data configuration cannot be used (logged): the start-up ends with exit code 1.
    Refused,
    // An empty database and no configuration: make DefaultAccountForms, and once they are ready
    // call createDefaultAccounts.
    DefaultAccounts,
};

// The start-up entry: makes the server's attachment file store, then, on a database without
// users, starts the test data filler when a configuration is named (it fills the database in
// slices while the loop runs), or else asks for the default accounts.
InitialDataStep fillInitialData(const QString& testDataFillerConfig, KorvelServer* server);

// The accounts, pictures, rooms and messages, with the stored forms already made; in cloud mode
// the administrator's times are 0. Writes nothing when a user exists by then.
void createDefaultAccounts(Engine* engine, bool cloud, const DefaultAccountForms& forms);
