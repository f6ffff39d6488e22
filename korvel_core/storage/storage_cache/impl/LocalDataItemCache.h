#pragma once

// The local data item DAO the engine sees: it keeps nothing and passes every call to the SQL
// local data item DAO, so local data items (the storage cache's own snapshot among them) are
// always read from the database. Main thread only.

#include <storage/LocalDataItemDao.h>

#include <QString>

namespace storage_cache_impl
{
class LocalDataItemCache : public LocalDataItemDao
{
public:
    // The SQL DAO; not owned.
    explicit LocalDataItemCache(LocalDataItemDao* localDataItemDao);

    qint64 nextLocalDataItemId() override;
    void insertOrReplaceLocalDataItem(const LocalDataItem& localDataItem) override;
    LocalDataItem findLocalDataItemByLocalDataItemId(qint64 localDataItemId) override;
    LocalDataItemList selectLocalDataItemsByDataType(const LocalDataItemDataType& dataType, int limit) override;
    void deleteLocalDataItemByLocalDataItemId(qint64 localDataItemId) override;
    void deleteLocalDataItemsByDataType(const LocalDataItemDataType& dataType) override;

    // Always LocalDataItemCache[Empty].
    QString toString() const;
    // Nothing is held, so nothing to do.
    void clear() {}

private:
    LocalDataItemDao* m_localDataItemDao;
};
}
