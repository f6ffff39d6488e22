#pragma once

// How a failed statement of the SQL storage becomes a StorageException: its error text, the
// critical log line before the throw, and the where text "ns::Class::function:line" of the
// failing check. The macros expand at the check, so the log line and the where name the function
// that ran the statement. Callable on any thread; the storage uses them on the main thread.

#include <storage/StorageException.h>

#include <qtaux_core/prime/FunctionName.h>

#include <QDebug>
#include <QSqlError>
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
}

#define KORVEL_STORAGE_THROW_SILENTLY(what)                                                        \
    throw StorageException(::storage_impl::throwSite(KORVEL_FUNCTION_NAME, __LINE__), (what))

#define KORVEL_STORAGE_THROW(what)                                                                 \
    do {                                                                                           \
        const QString korvelStorageWhat = (what);                                                  \
        qCritical() << korvelStorageWhat;                                                          \
        KORVEL_STORAGE_THROW_SILENTLY(korvelStorageWhat);                                          \
    } while (false)

// Only the query's last error decides, never the result of exec() or next().
#define KORVEL_STORAGE_CHECK(query)                                                                \
    do {                                                                                           \
        if (Q_UNLIKELY((query).lastError().isValid()))                                             \
            KORVEL_STORAGE_THROW(::storage_impl::sqlErrorToString((query).lastError()));           \
    } while (false)

#define KORVEL_STORAGE_CHECK_SILENTLY(query)                                                       \
    do {                                                                                           \
        if (Q_UNLIKELY((query).lastError().isValid()))                                             \
            KORVEL_STORAGE_THROW_SILENTLY(::storage_impl::sqlErrorToString((query).lastError()));  \
    } while (false)
