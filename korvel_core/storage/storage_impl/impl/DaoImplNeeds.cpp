/*
 * Gives the DAOs one access point to the connection and the query pool, forwarding most calls to
 * the pool. Schema statements run on short-lived queries of their own, while repeated statements
 * come prepared from the pool.
 */
#include <storage_impl/impl/DaoImplNeeds.h>

#include <storage_impl/impl/PreparedQueryPool.h>
#include <storage_impl/impl/SqlError.h>
#include <storage_impl/impl/TransactionAutomator.h>

#include <QSqlDatabase>
#include <QSqlQuery>

namespace storage_impl
{
DaoImplNeeds::DaoImplNeeds(PreparedQueryPool* pool, EntityIdCounterDaoImpl* idCounter)
    : m_pool(pool), m_idCounter(idCounter)
{
}

void DaoImplNeeds::execSqlQuery(const QString& sql)
{
    QSqlQuery query(*m_pool->database());
    query.exec(sql);
    KORVEL_STORAGE_CHECK(query);
}

void DaoImplNeeds::createIndexesIfNotExists(const QString& tableName, const QList<QString>& columnNames)
{
    // For table LOCAL_DATA_ITEM and column DATA_TYPE this creates IDX_LOCAL_DATA_ITEM_DATA_TYPE. A
    // failure throws at once, so later columns get no index.
    for (const QString& column : columnNames) {
        QSqlQuery query(*m_pool->database());
        query.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS IDX_") + tableName + QLatin1Char('_') + column +
                   QStringLiteral(" ON ") + tableName + QLatin1Char('(') + column + QLatin1Char(')'));
        KORVEL_STORAGE_CHECK(query);
    }
}

QSqlDatabase* DaoImplNeeds::database() const
{
    return m_pool->database();
}

void DaoImplNeeds::ensureTransaction()
{
    m_pool->transactionAutomator()->ensureTransaction();
}

// Pass a string literal: the pool keys queries by address, so text built at run time goes through
// database() instead.
QSqlQuery* DaoImplNeeds::preparedQuery(const char* sql)
{
    return m_pool->preparedQuery(sql);
}
}
