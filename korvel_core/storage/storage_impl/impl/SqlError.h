#pragma once

// How a failed statement of the SQL storage becomes a StorageException: its error text, the
// critical log line before the throw, and the where text "ns::Class::function:line" of the
// failing check. The macros take their site where they expand, so the log line and the where name
// the function that ran the statement. Callable on any thread; the storage uses them on the main
// thread.

#include <storage/StorageException.h>

#include <qtaux_core/prime/FunctionName.h>

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>

namespace storage_impl
{
// The label of the error's type, then "; " + driver text, "; " + database text and "; " + full
// text, each only when not empty.
QString sqlErrorToString(const QSqlError& error);

inline QString throwSite(const QString& functionName, int line)
{
    return functionName + QLatin1Char(':') + QString::number(line);
}

// The code that ran a statement: the log line carries its file, line and function as a qCritical()
// there would, and the exception's where is "ns::Class::function:line". Made by KORVEL_STORAGE_HERE.
struct StatementSite
{
    const char* file;
    int line;
    const char* prettyFunction;
    bool logged; // false: thrown without the critical log line
};

// Logs `what` at critical level (when the site is logged) and throws it as StorageException.
[[noreturn]] void throwStorageException(const StatementSite& site, const QString& what);
[[noreturn]] void throwSqlError(const StatementSite& site, const QSqlError& error);

inline void checkQuery(const QSqlQuery& query, const StatementSite& site)
{
    // Only the query's last error decides, never the result of exec() or next().
    if (Q_UNLIKELY(query.lastError().isValid()))
        throwSqlError(site, query.lastError());
}
}

#define KORVEL_STORAGE_HERE (::storage_impl::StatementSite{__FILE__, __LINE__, Q_FUNC_INFO, true})
#define KORVEL_STORAGE_HERE_SILENTLY (::storage_impl::StatementSite{__FILE__, __LINE__, Q_FUNC_INFO, false})

#define KORVEL_STORAGE_THROW(what) ::storage_impl::throwStorageException(KORVEL_STORAGE_HERE, (what))
#define KORVEL_STORAGE_THROW_SILENTLY(what) ::storage_impl::throwStorageException(KORVEL_STORAGE_HERE_SILENTLY, (what))
#define KORVEL_STORAGE_CHECK(query) ::storage_impl::checkQuery((query), KORVEL_STORAGE_HERE)
#define KORVEL_STORAGE_CHECK_SILENTLY(query) ::storage_impl::checkQuery((query), KORVEL_STORAGE_HERE_SILENTLY)
