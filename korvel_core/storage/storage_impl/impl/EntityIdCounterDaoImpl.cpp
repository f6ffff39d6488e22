/*
 * Issues ids by keeping, for each entity kind, the next free number in one row. A request reads
 * that number, stores its successor and returns what it read; a kind without a row starts at 1.
 */
#include <storage_impl/impl/EntityIdCounterDaoImpl.h>

#include <storage_impl/impl/BoundQuery.h>
#include <storage_impl/impl/PreparedQueryPool.h>
#include <storage_impl/impl/ReadRows.h>
#include <storage_impl/impl/SqlError.h>

#include <QSqlQuery>
#include <QVariant>

namespace storage_impl
{
EntityIdCounterDaoImpl::EntityIdCounterDaoImpl(PreparedQueryPool* pool) : m_pool(pool)
{
    QSqlQuery query(*m_pool->database());
    query.exec(QString::fromLatin1(CreateTableStatement));
    KORVEL_STORAGE_CHECK_SILENTLY(query);
}

qint64 EntityIdCounterDaoImpl::nextEntityId(const EntityType& type)
{
    const int typeNumber = int(type);
    const std::optional<qint64> id = readFirstInteger(
        execBound(m_pool->preparedQuery("SELECT NEXT_ENTITY_ID FROM ID_COUNTER WHERE ENTITY_TYPE = ?"), typeNumber),
        KORVEL_STORAGE_HERE_SILENTLY);
    // The row holds the id to give out now, not the last one given: reading 7 stores 8 and returns
    // 7.
    if (id) {
        QSqlQuery* update = execBound(
            m_pool->preparedQuery("UPDATE ID_COUNTER SET NEXT_ENTITY_ID = ? WHERE ENTITY_TYPE = ?"), *id + 1, typeNumber);
        KORVEL_STORAGE_CHECK_SILENTLY(*update);
        return *id;
    }
    // Id 1 is used up by this very call, so the new row starts at 2. The values follow the table's
    // column order, kind first.
    QSqlQuery* insert = execBound(m_pool->preparedQuery("INSERT INTO ID_COUNTER VALUES (?, ?)"), typeNumber, qint64(2));
    KORVEL_STORAGE_CHECK_SILENTLY(*insert);
    return 1;
}
}
