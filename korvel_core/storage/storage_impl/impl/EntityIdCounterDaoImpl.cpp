#include <storage_impl/impl/EntityIdCounterDaoImpl.h>

#include <storage_impl/impl/PreparedQueryPool.h>
#include <storage_impl/impl/SqlError.h>

#include <QSqlQuery>
#include <QVariant>

namespace storage_impl
{
EntityIdCounterDaoImpl::EntityIdCounterDaoImpl(PreparedQueryPool* pool) : m_pool(pool)
{
    QSqlQuery query(*m_pool->database());
    query.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS ID_COUNTER (ENTITY_TYPE INTEGER PRIMARY KEY, "
                              "NEXT_ENTITY_ID INTEGER)"));
    KORVEL_STORAGE_CHECK_SILENTLY(query);
}

qint64 EntityIdCounterDaoImpl::nextEntityId(const EntityType& type)
{
    const int typeNumber = int(type);
    QSqlQuery* select = m_pool->preparedQuery("SELECT NEXT_ENTITY_ID FROM ID_COUNTER WHERE ENTITY_TYPE = ?");
    select->bindValue(0, typeNumber);
    select->exec();
    KORVEL_STORAGE_CHECK_SILENTLY(*select);
    if (select->next()) {
        KORVEL_STORAGE_CHECK_SILENTLY(*select);
        const qint64 id = select->value(0).toLongLong();
        select->finish();
        QSqlQuery* update = m_pool->preparedQuery("UPDATE ID_COUNTER SET NEXT_ENTITY_ID = ? WHERE ENTITY_TYPE = ?");
        update->bindValue(0, id + 1);
        update->bindValue(1, typeNumber);
        update->exec();
        KORVEL_STORAGE_CHECK_SILENTLY(*update);
        return id;
    }
    select->finish();
    QSqlQuery* insert = m_pool->preparedQuery("INSERT INTO ID_COUNTER VALUES (?, ?)");
    insert->bindValue(0, typeNumber);
    insert->bindValue(1, qint64(2));
    insert->exec();
    KORVEL_STORAGE_CHECK_SILENTLY(*insert);
    return 1;
}
}
