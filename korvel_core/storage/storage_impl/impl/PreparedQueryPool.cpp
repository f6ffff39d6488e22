/*
 * Looks a statement up by the address of its SQL text and prepares it on the first request, once a
 * transaction is ensured for a text that does not start with "SELECT ".
 */
#include <storage_impl/impl/PreparedQueryPool.h>

#include <storage_impl/impl/SqlError.h>
#include <storage_impl/impl/TransactionAutomator.h>

#include <QSqlDatabase>
#include <QSqlQuery>

#include <cstring>

namespace storage_impl
{
PreparedQueryPool::PreparedQueryPool(QSqlDatabase* database)
    : m_database(database), m_transactionAutomator(std::make_unique<TransactionAutomator>(database))
{
}

PreparedQueryPool::~PreparedQueryPool()
{
    m_transactionAutomator.reset();
    m_queries.clear();
}

QSqlQuery* PreparedQueryPool::preparedQuery(const char* sql)
{
    // Done before the lookup, so a statement that is already pooled gets its transaction too.
    if (std::strncmp(sql, "SELECT ", 7) != 0)
        m_transactionAutomator->ensureTransaction();

    const auto found = m_queries.find(sql);
    if (found != m_queries.end())
        return found->second.get();

    auto query = std::make_unique<QSqlQuery>(*m_database);
    query->setForwardOnly(true);
    if (!query->prepare(QString::fromUtf8(sql))) {
        // A statement that does not prepare stays out of the pool, so the next call tries again.
        KORVEL_STORAGE_THROW(QStringLiteral("QSqlQuery::prepare() failed; ") + sqlErrorToString(query->lastError()) +
                             QStringLiteral("; ") + QString::fromUtf8(sql));
    }
    // Taken before the move empties query; the object stays where it is on the heap, so the
    // pointer survives later growth of the map.
    QSqlQuery* pooled = query.get();
    m_queries.emplace(sql, std::move(query));
    return pooled;
}
}
