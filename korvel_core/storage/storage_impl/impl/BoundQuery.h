#pragma once

// The bind-and-execute step every SQL DAO operation shares: the values are bound by position
// from 0 in argument order, then the statement runs. The caller tests the query's last error
// itself, so the log line and the StorageException name the operation.
//
// Main thread only, like the queries it runs.

#include <QSqlQuery>
#include <QVariant>

namespace storage_impl
{
template <typename... Values>
QSqlQuery* execBound(QSqlQuery* query, const Values&... values)
{
    int position = 0;
    (query->bindValue(position++, QVariant(values)), ...);
    query->exec();
    return query;
}
}
