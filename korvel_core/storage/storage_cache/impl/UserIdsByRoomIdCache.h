#pragma once

// Per room, the ids of the users who wrote text messages there, computed by the SQL text message
// DAO on a room's first request and kept current by the text message cache's writes.
//
// Main thread only; no locks. A held room's set equals what the DAO would compute now; nothing is
// bounded, rooms leave only by invalidation and clear.

#include <persistent_data_entities/FlatSet.h>

#include <QHash>

class TextMessage;
class TextMessageDao;

namespace storage_cache_impl
{
class UserIdsByRoomIdCache
{
public:
    // The SQL DAO; not owned.
    explicit UserIdsByRoomIdCache(TextMessageDao* textMessageDao);

    FlatSet<qint64> userIdsByRoomId(qint64 roomId);
    // After the message was stored.
    void add(const TextMessage& textMessage);
    // After the update was stored; nothing changes when the database keys are the same.
    void update(const TextMessage& newTextMessage, const TextMessage& oldTextMessage);
    // After the message was deleted: its room is computed anew on its next request.
    void invalidate(const TextMessage& textMessage);
    void clear();

    // The number of held rooms.
    qint64 size() const { return m_userIdsByRoomId.size(); }

private:
    FlatSet<qint64>& roomUserIds(qint64 roomId);

    TextMessageDao* m_textMessageDao;
    QHash<qint64, FlatSet<qint64>> m_userIdsByRoomId;
};
}
