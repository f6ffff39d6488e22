#pragma once

// The server's own typed blobs: read marks recorded as items of at most 100 entries, listing by
// type and deletion. Main thread only; see Engine.h for the rules every sub-engine follows.

#include <QList>
#include <QObject>

class LocalDataItemDataType;
class LocalDataItemList;

class LocalDataItemEngine : public QObject
{
public:
    explicit LocalDataItemEngine(QObject* parent);

    // One TextMessagesReadTimestamps item per 100 ids, in list order, one event each.
    virtual void saveTextMessagesReadTimestamps(const QList<qint64>& textMessageIds, qint64 readUtcMillis) = 0;
    // Ascending by id; limit -1 for all.
    virtual LocalDataItemList selectLocalDataItemsByDataType(const LocalDataItemDataType& dataType, int limit) = 0;
    // An absent id does nothing.
    virtual void deleteLocalDataItem(qint64 localDataItemId) = 0;
};
