/*
 * Forwards each local data item call unchanged to the DAO given at construction and holds no items
 * itself, so a read returns whatever that DAO gives at that moment and a write has no second copy
 * to keep in step.
 */
#include <storage_cache/impl/LocalDataItemCache.h>

#include <persistent_data_entities/LocalDataItem.h>
#include <persistent_data_entities/LocalDataItemList.h>
#include <qtaux_core/prime/ToStringBuilder.h>

namespace storage_cache_impl
{
// Only the pointer is kept, so the DAO must outlive this object.
LocalDataItemCache::LocalDataItemCache(LocalDataItemDao* localDataItemDao) : m_localDataItemDao(localDataItemDao)
{
}

qint64 LocalDataItemCache::nextLocalDataItemId()
{
    return m_localDataItemDao->nextLocalDataItemId();
}

void LocalDataItemCache::insertOrReplaceLocalDataItem(const LocalDataItem& localDataItem)
{
    m_localDataItemDao->insertOrReplaceLocalDataItem(localDataItem);
}

LocalDataItem LocalDataItemCache::findLocalDataItemByLocalDataItemId(qint64 localDataItemId)
{
    return m_localDataItemDao->findLocalDataItemByLocalDataItemId(localDataItemId);
}

LocalDataItemList LocalDataItemCache::selectLocalDataItemsByDataType(const LocalDataItemDataType& dataType, int limit)
{
    return m_localDataItemDao->selectLocalDataItemsByDataType(dataType, limit);
}

void LocalDataItemCache::deleteLocalDataItemByLocalDataItemId(qint64 localDataItemId)
{
    m_localDataItemDao->deleteLocalDataItemByLocalDataItemId(localDataItemId);
}

void LocalDataItemCache::deleteLocalDataItemsByDataType(const LocalDataItemDataType& dataType)
{
    m_localDataItemDao->deleteLocalDataItemsByDataType(dataType);
}

QString LocalDataItemCache::toString() const
{
    // The text is fixed because there is no held item to count, whatever the database contains.
    return KORVEL_SHORT_CLASS_NAME + QLatin1String("[Empty]");
}
}
