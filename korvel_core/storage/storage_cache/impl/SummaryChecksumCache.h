#pragma once

// Per room and page size, the summary checksum of the room's text messages or attachments: the
// SHA-1 over the pages of the room's id-to-last-modified map, which clients compare with their own
// to find out whether their copy is current. The owning cache computes the map (from its own
// last-modified cache) and drops a room here after every write in it.
//
// Main thread only; no locks. Every held checksum equals what the owner's map of the room gives at
// that page size; nothing is bounded, entries leave only by invalidation and clear.

#include <storage_cache/impl/StorageCacheUtil.h>

#include <persistent_data_entities/EntityIdToLastModifiedMap.h>

#include <QByteArray>

#include <functional>

class Attachment;
class AttachmentDao;
class TextMessage;
class TextMessageDao;

namespace storage_cache_impl
{
class SummaryChecksumCache
{
public:
    // The owner is the cache that holds this one; it is asked for room maps only after construction.
    explicit SummaryChecksumCache(TextMessageDao* owner);
    explicit SummaryChecksumCache(AttachmentDao* owner);

    // 20 bytes; computed on the first request for the room and page size.
    QByteArray checksum(qint64 roomId, int entitiesPerPage);

    // All page sizes of the entity's room.
    void invalidateRoomOf(const TextMessage& textMessage);
    void invalidateRoomOf(const Attachment& attachment);
    // The new entity's room, then the old one's.
    void invalidateRoomsOf(const TextMessage& newTextMessage, const TextMessage& oldTextMessage);
    void invalidateRoomsOf(const Attachment& newAttachment, const Attachment& oldAttachment);
    void clear();

    // The number of rooms that hold checksums.
    qint64 size() const { return m_checksums.size(); }

    // The snapshot section: the nested form of StorageCacheUtil. A failed read keeps what was held.
    QByteArray toByteArray() const;
    bool fromByteArray(const QByteArray& bytes);

private:
    std::function<EntityIdToLastModifiedMap(qint64 roomId)> m_roomMap;
    StorageCacheUtil::NestedByteArrayHash m_checksums;
};
}
