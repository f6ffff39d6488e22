/*
 * Stores read marks for text messages as local data items, and lists or deletes such items. Saving
 * splits the ids into batches, and each batch becomes one stored item with its own created event.
 * Both writing methods touch the DAO before they emit, so a listener finds the storage already
 * changed.
 */
#include <engine/impl/LocalDataItemEngineImpl.h>

#include <engine/Engine.h>
#include <engine/EngineEvents.h>

#include <storage/LocalDataItemDao.h>
#include <storage/Storage.h>

#include <persistent_data_entities/LocalDataItem.h>
#include <persistent_data_entities/LocalDataItemList.h>

#include <QMap>

namespace engine_impl
{
namespace
{
// Read marks are kept as many small items, never one large blob.
constexpr qsizetype MaxReadTimestampsPerItem = 100;
}

LocalDataItemEngineImpl::LocalDataItemEngineImpl(Storage* storage, Engine* engine)
    : LocalDataItemEngine(engine), m_storage(storage), m_engine(engine)
{
}

void LocalDataItemEngineImpl::saveTextMessagesReadTimestamps(const QList<qint64>& textMessageIds, qint64 readUtcMillis)
{
    LocalDataItemDao* dao = m_storage->localDataItemDao();
    // With 250 ids, start takes the values 0, 100 and 200, which gives items of 100, 100 and 50
    // marks and three events. An empty list stores nothing and emits nothing.
    for (qsizetype start = 0; start < textMessageIds.size(); start += MaxReadTimestampsPerItem) {
        QMap<qint64, qint64> readTimestamps;
        // mid() stops at the end of the list, so the last batch may be short. An id repeated
        // within a batch takes one map entry.
        for (const qint64 textMessageId : textMessageIds.mid(start, MaxReadTimestampsPerItem))
            readTimestamps.insert(textMessageId, readUtcMillis);
        LocalDataItem item(dao->nextLocalDataItemId(), LocalDataItemDataType::TextMessagesReadTimestamps, QByteArray());
        item.setDataAsTextMessagesReadTimestamps(readTimestamps);
        dao->insertOrReplaceLocalDataItem(item);
        emit engineEvent(LocalDataItemCreatedEngineEvent(item));
    }
}

LocalDataItemList LocalDataItemEngineImpl::selectLocalDataItemsByDataType(const LocalDataItemDataType& dataType,
                                                                          int limit)
{
    return m_storage->localDataItemDao()->selectLocalDataItemsByDataType(dataType, limit);
}

void LocalDataItemEngineImpl::deleteLocalDataItem(qint64 localDataItemId)
{
    LocalDataItemDao* dao = m_storage->localDataItemDao();
    // Read before the deletion because the event carries the whole item. An unknown id is passed
    // over without a log line or an event.
    const LocalDataItem stored = dao->findLocalDataItemByLocalDataItemId(localDataItemId);
    if (stored.isNull())
        return;
    dao->deleteLocalDataItemByLocalDataItemId(localDataItemId);
    emit engineEvent(LocalDataItemDeletedEngineEvent(stored));
}
}

#include "moc_LocalDataItemEngineImpl.cpp"
