#include <storage_cache/impl/DiscussionChartCache.h>

#include <storage/TextMessageDao.h>

#include <persistent_data_entities/TextMessage.h>

#include <qtaux_core/serialization/ArgList.h>
#include <qtaux_core/serialization/ArgReader.h>

#include <QDebug>

namespace storage_cache_impl
{
DiscussionChartCache::DiscussionChartCache(TextMessageDao* textMessageDao) : m_textMessageDao(textMessageDao)
{
}

DiscussionChart DiscussionChartCache::discussionChartByRoomId(qint64 roomId)
{
    auto it = m_chartsByRoomId.constFind(roomId);
    if (it == m_chartsByRoomId.cend()) {
        // Held only once the query has returned.
        const DiscussionChart read = m_textMessageDao->discussionChartByRoomId(roomId);
        it = m_chartsByRoomId.insert(roomId, read);
    }
    return it.value();
}

void DiscussionChartCache::onTextMessageInserted(const TextMessage& textMessage)
{
    const auto it = m_chartsByRoomId.find(textMessage.roomId());
    if (it != m_chartsByRoomId.end())
        insertInto(&it.value(), textMessage);
}

void DiscussionChartCache::onTextMessageUpdated(const TextMessage& newTextMessage, const TextMessage& oldTextMessage)
{
    const auto oldRoom = m_chartsByRoomId.find(oldTextMessage.roomId());
    if (oldRoom != m_chartsByRoomId.end())
        oldRoom->onTextMessageDeleted_usedByDiscussionChartCacheOnly(oldTextMessage);
    const auto newRoom = m_chartsByRoomId.find(newTextMessage.roomId());
    if (newRoom != m_chartsByRoomId.end())
        insertInto(&newRoom.value(), newTextMessage);
}

void DiscussionChartCache::onTextMessageDeleted(const TextMessage& textMessage)
{
    const auto it = m_chartsByRoomId.find(textMessage.roomId());
    if (it != m_chartsByRoomId.end())
        it->onTextMessageDeleted_usedByDiscussionChartCacheOnly(textMessage);
}

void DiscussionChartCache::clear()
{
    m_chartsByRoomId.clear();
}

QByteArray DiscussionChartCache::toByteArray() const
{
    ArgList args;
    for (auto it = m_chartsByRoomId.cbegin(); it != m_chartsByRoomId.cend(); ++it) {
        args.append(it.key());
        args.append(it->toByteArray());
    }
    return args.toByteArray();
}

bool DiscussionChartCache::fromByteArray(const QByteArray& bytes)
{
    // Bytes that are no ArgList leave the reader with its error before the first read.
    ArgReader reader(bytes);
    QHash<qint64, DiscussionChart> loaded;
    while (!reader.hasError() && reader.hasNext()) {
        const qint64 roomId = reader.readInt64();
        const QByteArray chartBytes = reader.readByteArray();
        if (reader.hasError())
            break;
        const DiscussionChart chart = DiscussionChart::fromByteArray(chartBytes);
        if (chart.isNull()) {
            // The chart reader logs every fault but empty bytes.
            if (chartBytes.isEmpty())
                qCritical() << "Cannot read DiscussionChart from empty bytes";
            return false;
        }
        // A chart held under another room's key could never be patched again.
        if (chart.roomId() != roomId) {
            qCritical() << "Wrong roomId" << chart.roomId() << "for" << roomId;
            return false;
        }
        loaded.insert(roomId, chart);
    }
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return false;
    }
    m_chartsByRoomId = loaded;
    return true;
}

void DiscussionChartCache::insertInto(DiscussionChart* chart, const TextMessage& textMessage)
{
    // The chart's modifier also lists a reply's parent among the top-level messages. The database
    // lists only rows without a parent, so a parent that is no top-level message of the room (one
    // deleted before, one of another room, a reply) must not appear there, or the held chart would
    // differ from the one read after the next clear.
    const qint64 parentId = textMessage.parentTextMessageId();
    const bool isParentListed = !textMessage.isInDiscussion() || chart->topLevelTextMessageIds().contains(parentId);
    chart->onTextMessageInsertedOrUpdated_usedByDiscussionChartCacheOnly(textMessage);
    if (isParentListed || chart->isNull() || chart->roomId() != textMessage.roomId())
        return;
    FlatSet<qint64> topLevelIds = chart->topLevelTextMessageIds();
    topLevelIds.remove(parentId);
    *chart = DiscussionChart(chart->roomId(), topLevelIds, chart->topLevelTextMessageIdToDiscussionTextMessageIds(),
                             chart->textMessageIdToCreatedUtcMillis());
}
}
