#pragma once

// What a server started on a database without users puts into it, so a fresh installation can be
// logged into and tried at once: the administrator "admin" and the test users "bob" and "alice"
// with their pictures, a private room of the administrator with each of them, the public room
// "Welcome!" that all three belong to (pinned), and three introducing HTML messages. A database
// that holds any user is never seeded again; there is no marker besides the users themselves.
//
// Everything goes through the engine and is announced like any other change; a refused step is
// logged by the engine and the next one runs. A StorageException passes through to the caller.
// Main thread, at the end of start-up.

#include <QString>

class DefaultAccountPasswords;
class Engine;
class KorvelServer;

// The start-up entry: makes the server's attachment file store, then seeds an empty database with
// the default accounts or, with a test-data configuration, starts the test data filler, which
// fills it in slices while the loop runs. False only when that configuration cannot be used
// (logged): the start-up then ends with exit code 1.
bool fillInitialData(const QString& testDataFillerConfig, bool cloud, KorvelServer* server);

// The accounts, pictures, rooms and messages; in cloud mode the administrator's times are 0.
void createDefaultAccounts(Engine* engine, bool cloud, const DefaultAccountPasswords& passwords);
