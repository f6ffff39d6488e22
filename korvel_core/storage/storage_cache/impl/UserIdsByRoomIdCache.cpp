#include <storage_cache/impl/UserIdsByRoomIdCache.h>

#include <storage/TextMessageDao.h>

#include <persistent_data_entities/TextMessage.h>

namespace storage_cache_impl
{
UserIdsByRoomIdCache::UserIdsByRoomIdCache(TextMessageDao* textMessageDao) : m_textMessageDao(textMessageDao)
{
}

FlatSet<qint64> UserIdsByRoomIdCache::userIdsByRoomId(qint64 roomId)
{
    return roomUserIds(roomId);
}

void UserIdsByRoomIdCache::add(const TextMessage& textMessage)
{
    roomUserIds(textMessage.roomId()).insert(textMessage.userId());
}

void UserIdsByRoomIdCache::update(const TextMessage& newTextMessage, const TextMessage& oldTextMessage)
{
    if (newTextMessage.hasEqualDatabaseKeys(oldTextMessage))
        return;
    m_userIdsByRoomId.remove(oldTextMessage.roomId());
    add(newTextMessage);
}

void UserIdsByRoomIdCache::invalidate(const TextMessage& textMessage)
{
    m_userIdsByRoomId.remove(textMessage.roomId());
}

void UserIdsByRoomIdCache::clear()
{
    m_userIdsByRoomId.clear();
}

FlatSet<qint64>& UserIdsByRoomIdCache::roomUserIds(qint64 roomId)
{
    auto it = m_userIdsByRoomId.find(roomId);
    if (it == m_userIdsByRoomId.end()) {
        const FlatSet<qint64> computed = m_textMessageDao->selectUserIdsWhoCreatedTextMessagesInRoom(roomId);
        it = m_userIdsByRoomId.insert(roomId, computed);
    }
    return it.value();
}
}
