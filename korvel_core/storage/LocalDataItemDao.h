#pragma once

// Local data items: the server's own blobs (the storage cache's snapshot among them).
// Implemented by the SQL storage; the cache forwards every call. Main thread only. Database
// failures throw StorageException; absence is never an error.

#include <QtGlobal>

class LocalDataItem;
class LocalDataItemDataType;
class LocalDataItemList;

class LocalDataItemDao
{
public:
    virtual ~LocalDataItemDao() = default;

    virtual qint64 nextLocalDataItemId() = 0;
    virtual void insertOrReplaceLocalDataItem(const LocalDataItem& localDataItem) = 0;
    virtual LocalDataItem findLocalDataItemByLocalDataItemId(qint64 localDataItemId) = 0;
    virtual LocalDataItemList selectLocalDataItemsByDataType(const LocalDataItemDataType& dataType, int limit) = 0;
    virtual void deleteLocalDataItemByLocalDataItemId(qint64 localDataItemId) = 0;
    virtual void deleteLocalDataItemsByDataType(const LocalDataItemDataType& dataType) = 0;
};
