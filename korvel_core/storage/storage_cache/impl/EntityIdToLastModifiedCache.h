#pragma once

// Per room, the id-to-last-modified map of the room's text messages or of its attachments, read
// from the SQL DAO on a room's first use and then kept current by the owning cache, which reports
// every single-entity write here and clears it on bulk deletes.
//
// Main thread only; no locks. A room is either absent or holds the full map of its entities as the
// database has it.

#include <persistent_data_entities/EntityIdRange.h>
#include <persistent_data_entities/EntityIdToLastModifiedMap.h>

#include <QHash>

#include <functional>

class Attachment;
class AttachmentDao;
class TextMessage;
class TextMessageDao;

namespace storage_cache_impl
{
class EntityIdToLastModifiedCache
{
public:
    // The text message instance; the DAO is not owned.
    explicit EntityIdToLastModifiedCache(TextMessageDao* textMessageDao);
    // The attachment instance; the DAO is not owned.
    explicit EntityIdToLastModifiedCache(AttachmentDao* attachmentDao);

    // Both load the room first when it is absent.
    EntityIdToLastModifiedMap entityIdToLastModifiedMap(qint64 roomId);
    EntityIdToLastModifiedMap entityIdToLastModifiedMap(qint64 roomId, const EntityIdRange& range);

    // Change only rooms already loaded: an absent room reads the database on its next use.
    void onEntityInserted(const TextMessage& textMessage);
    void onEntityInserted(const Attachment& attachment);
    void onEntityUpdated(const TextMessage& newTextMessage, const TextMessage& oldTextMessage);
    void onEntityUpdated(const Attachment& newAttachment, const Attachment& oldAttachment);
    void onEntityDeleted(const TextMessage& textMessage);
    void onEntityDeleted(const Attachment& attachment);

    void clear();
    // The number of loaded rooms.
    qint64 size() const { return m_mapsByRoomId.size(); }

private:
    struct Entry
    {
        qint64 entityId;
        qint64 roomId;
        qint64 lastModifiedUtcMillis;
    };
    static Entry entryOf(const TextMessage& textMessage);
    static Entry entryOf(const Attachment& attachment);

    const EntityIdToLastModifiedMap& roomMap(qint64 roomId);
    void set(const Entry& entry);
    void remove(const Entry& entry);

    std::function<EntityIdToLastModifiedMap(qint64 roomId)> m_loadRoom;
    QHash<qint64, EntityIdToLastModifiedMap> m_mapsByRoomId;
};
}
