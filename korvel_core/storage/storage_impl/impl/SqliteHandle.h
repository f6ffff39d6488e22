#pragma once

// SQLite itself under Qt's driver, for what QtSql has no form of (the online backup, a text read
// in pieces): the connection's handle and the text of a failed call. Main thread, like the storage.

#include <QString>

class QSqlDatabase;
struct sqlite3;

namespace storage_impl
{
// The connection under Qt's driver, or null.
sqlite3* sqliteHandleOf(const QSqlDatabase& database);
// "SQLite error <code>: <message>", the connection's message when there is one.
QString sqliteErrorText(sqlite3* database, int code);
}
