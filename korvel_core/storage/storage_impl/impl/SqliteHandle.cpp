/*
 * Takes the raw SQLite connection out of a Qt database, after checking that there is a driver and
 * that its handle holds a sqlite3*, and words SQLite failures.
 */
#include <storage_impl/impl/SqliteHandle.h>

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

namespace storage_impl
{
sqlite3* sqliteHandleOf(const QSqlDatabase& database)
{
    const QVariant handle = database.driver() ? database.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

QString sqliteErrorText(sqlite3* database, int code)
{
    // Without a connection only the general text of the code is available.
    const char* message = database ? sqlite3_errmsg(database) : sqlite3_errstr(code);
    return QStringLiteral("SQLite error %1: %2").arg(code).arg(QString::fromUtf8(message));
}
}
