#include <storage_cache/impl/UnreadTextMessagesSummaryCache.h>

#include <storage/Storage.h>
#include <storage/TextMessageDao.h>
#include <storage/UserToRoomRelationDao.h>

#include <persistent_data_entities/TextMessage.h>
#include <persistent_data_entities/UserToRoomRelationSet.h>

#include <qtaux_core/serialization/ArgList.h>
#include <qtaux_core/serialization/ArgReader.h>

#include <QDebug>

namespace storage_cache_impl
{
namespace
{
void removeEmptyRooms(UnreadTextMessagesSummary::Map* map)
{
    for (auto it = map->begin(); it != map->end();) {
        if (it->isEmpty())
            it = map->erase(it);
        else
            ++it;
    }
}
}

UnreadTextMessagesSummaryCache::UnreadTextMessagesSummaryCache(TextMessageDao* textMessageDao, Storage* storage)
    : m_textMessageDao(textMessageDao), m_storage(storage)
{
}

UnreadTextMessagesSummary UnreadTextMessagesSummaryCache::summaryByUserId(qint64 userId)
{
    auto it = m_mapsByUserId.constFind(userId);
    if (it == m_mapsByUserId.cend()) {
        // Held only once the query has returned, so a failed one leaves nothing behind.
        const UnreadTextMessagesSummary computed = m_textMessageDao->unreadTextMessagesSummaryByUserId(userId);
        it = m_mapsByUserId.insert(userId, computed.unreadTextMessageIdsByRoomId());
    }
    return UnreadTextMessagesSummary(userId, it.value());
}

void UnreadTextMessagesSummaryCache::onTextMessageInserted(const TextMessage& textMessage)
{
    const qint64 roomId = textMessage.roomId();
    const FlatSet<qint64> memberIds =
        m_storage->userToRoomRelationDao()->selectUserToRoomRelationsByRoomId(roomId).userIds();
    const TextMessageReadTimestamps& readers = textMessage.properties().textMessageReadTimestamps();
    for (auto it = m_mapsByUserId.begin(); it != m_mapsByUserId.end(); ++it) {
        if (!memberIds.contains(it.key()))
            continue;
        FlatSet<qint64>& unreadIds = (*it)[roomId];
        if (readers.contains(it.key()))
            unreadIds.remove(textMessage.textMessageId());
        else
            unreadIds.insert(textMessage.textMessageId());
        removeEmptyRooms(&it.value());
    }
}

void UnreadTextMessagesSummaryCache::onTextMessageUpdated(const TextMessage& newTextMessage,
                                                          const TextMessage& oldTextMessage)
{
    onTextMessageDeleted(oldTextMessage);
    onTextMessageInserted(newTextMessage);
}

void UnreadTextMessagesSummaryCache::onTextMessageDeleted(const TextMessage& textMessage)
{
    for (Map& map : m_mapsByUserId) {
        const auto room = map.find(textMessage.roomId());
        if (room == map.end())
            continue;
        room->remove(textMessage.textMessageId());
        if (room->isEmpty())
            map.erase(room);
    }
}

void UnreadTextMessagesSummaryCache::onTextMessagesMarkedAsRead(qint64 userId, const FlatSet<qint64>& textMessageIds)
{
    const auto it = m_mapsByUserId.find(userId);
    if (it == m_mapsByUserId.end())
        return;
    for (FlatSet<qint64>& unreadIds : *it) {
        for (const qint64 textMessageId : textMessageIds)
            unreadIds.remove(textMessageId);
    }
    removeEmptyRooms(&it.value());
}

void UnreadTextMessagesSummaryCache::onRoomMarkedAsRead(qint64 userId, qint64 roomId)
{
    const auto it = m_mapsByUserId.find(userId);
    if (it != m_mapsByUserId.end())
        it->remove(roomId);
}

void UnreadTextMessagesSummaryCache::onMembershipChanged(qint64 userId, qint64 roomId)
{
    Q_UNUSED(roomId)
    // A joining user's summary lacks the room's older messages, a leaving one's still lists them;
    // patching would need the room's whole read state, so the summary is read again instead.
    remove(userId);
}

void UnreadTextMessagesSummaryCache::remove(qint64 userId)
{
    m_mapsByUserId.remove(userId);
}

void UnreadTextMessagesSummaryCache::clear()
{
    m_mapsByUserId.clear();
}

QByteArray UnreadTextMessagesSummaryCache::toByteArray() const
{
    ArgList args;
    for (auto it = m_mapsByUserId.cbegin(); it != m_mapsByUserId.cend(); ++it)
        args.append(UnreadTextMessagesSummary(it.key(), it.value()).toByteArray());
    return args.toByteArray();
}

bool UnreadTextMessagesSummaryCache::fromByteArray(const QByteArray& bytes)
{
    // Bytes that are no ArgList leave the reader with its error before the first read.
    ArgReader reader(bytes);
    QHash<qint64, Map> loaded;
    while (!reader.hasError() && reader.hasNext()) {
        const QByteArray summaryBytes = reader.readByteArray();
        if (reader.hasError())
            break;
        const UnreadTextMessagesSummary summary = UnreadTextMessagesSummary::fromByteArray(summaryBytes);
        if (summary.isNull()) {
            // The summary reader logs every fault but empty bytes.
            if (summaryBytes.isEmpty())
                qCritical() << "Cannot read UnreadTextMessagesSummary from empty bytes";
            return false;
        }
        // A room without unread messages is not listed, as the database gives it.
        Map unread = summary.unreadTextMessageIdsByRoomId();
        unread.removeIf([](const auto& room) { return room.value().isEmpty(); });
        loaded.insert(summary.userId(), unread);
    }
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return false;
    }
    m_mapsByUserId = loaded;
    return true;
}
}
