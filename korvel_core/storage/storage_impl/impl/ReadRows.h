#pragma once

// The one way the SQL DAOs read the rows of an executed statement. It checks the statement's error
// before the first step and after the last: QSqlQuery::next() answers false both at the end of the
// rows and when a step fails, so only the error tells a failed read from a short one, and a failed
// read must throw rather than hand back the rows read so far. The statement is finished on every
// way out, the throw included, so no read transaction (and its lock) stays open between turns.
//
// Main thread only, like the queries it reads. Failures throw StorageException named after the
// site (KORVEL_STORAGE_HERE at the DAO's call).

#include <storage_impl/impl/SqlError.h>

#include <persistent_data_entities/FlatSet.h>

#include <QSqlQuery>
#include <QVariant>

#include <optional>
#include <utility>

namespace storage_impl
{
namespace detail
{
class FinishOnExit
{
public:
    explicit FinishOnExit(QSqlQuery* query) : m_query(query) {}
    ~FinishOnExit() { m_query->finish(); }
    FinishOnExit(const FinishOnExit&) = delete;
    FinishOnExit& operator=(const FinishOnExit&) = delete;

private:
    QSqlQuery* m_query;
};

// Hands at most `maxRows` rows (-1: all) to `row`; the number handed.
template <typename Row>
qint64 readRows(QSqlQuery* query, const StatementSite& site, qint64 maxRows, Row& row)
{
    const FinishOnExit finish(query);
    checkQuery(*query, site);
    qint64 count = 0;
    while (count != maxRows && query->next()) {
        row(std::as_const(*query));
        ++count;
    }
    checkQuery(*query, site);
    return count;
}
}

// Calls row(const QSqlQuery&) for every row of the executed statement, in the order SQLite gives.
template <typename Row>
void forEachRow(QSqlQuery* query, const StatementSite& site, Row&& row)
{
    detail::readRows(query, site, -1, row);
}

// Calls row(const QSqlQuery&) for the first row only, if there is one; whether there was.
template <typename Row>
bool readFirstRow(QSqlQuery* query, const StatementSite& site, Row&& row)
{
    return detail::readRows(query, site, 1, row) == 1;
}

// The entity fromRow(row) makes of the first row, or the default (null) entity without a row.
template <typename FromRow>
auto readFirstEntity(QSqlQuery* query, const StatementSite& site, FromRow fromRow)
{
    decltype(fromRow(*query)) entity;
    readFirstRow(query, site, [&](const QSqlQuery& row) { entity = fromRow(row); });
    return entity;
}

// The entities fromRow(row) makes of every row, as a set of them (a later one of an id replaces an
// earlier one).
template <typename EntitySet, typename FromRow>
EntitySet readEntitySet(QSqlQuery* query, const StatementSite& site, FromRow fromRow)
{
    EntitySet entities;
    forEachRow(query, site, [&](const QSqlQuery& row) { entities.insertOrReplace(fromRow(row)); });
    return entities;
}

// The first column of the first row as an integer (a count, an id), if there is a row.
inline std::optional<qint64> readFirstInteger(QSqlQuery* query, const StatementSite& site)
{
    std::optional<qint64> value;
    readFirstRow(query, site, [&](const QSqlQuery& row) { value = row.value(0).toLongLong(); });
    return value;
}

// The first column of every row as a set of ids.
inline FlatSet<qint64> readIds(QSqlQuery* query, const StatementSite& site)
{
    FlatSet<qint64> ids;
    forEachRow(query, site, [&](const QSqlQuery& row) { ids.insert(row.value(0).toLongLong()); });
    return ids;
}
}
