/*
 * Keeps checksums in a two-level hash, room first and page size second, and computes a missing one
 * from the map that the owning cache returns for the room. Invalidation removes the room's entry
 * with everything under it, and the next request asks the owner again. The owner must therefore
 * have its own map up to date before a new request can arrive.
 */
#include <storage_cache/impl/SummaryChecksumCache.h>

#include <storage/AttachmentDao.h>
#include <storage/TextMessageDao.h>

#include <persistent_data_entities/Attachment.h>
#include <persistent_data_entities/EntityPageList.h>
#include <persistent_data_entities/TextMessage.h>

namespace storage_cache_impl
{
// Only the pointer is captured, so the owner may still be under construction here, but it must
// outlive this object.
SummaryChecksumCache::SummaryChecksumCache(TextMessageDao* owner)
    : m_roomMap([owner](qint64 roomId) { return owner->textMessageIdToLastModifiedMap(roomId); })
{
}

SummaryChecksumCache::SummaryChecksumCache(AttachmentDao* owner)
    : m_roomMap([owner](qint64 roomId) { return owner->attachmentIdToLastModifiedMap(roomId); })
{
}

QByteArray SummaryChecksumCache::checksum(qint64 roomId, int entitiesPerPage)
{
    const auto room = m_checksums.constFind(roomId);
    if (room != m_checksums.cend()) {
        const auto stored = room->constFind(entitiesPerPage);
        if (stored != room->cend())
            return stored.value();
    }
    // Nothing is stored before the map has been read, so a failure leaves no trace.
    const QByteArray computed = m_roomMap(roomId).toEntityPageList(entitiesPerPage).checksum();
    // The subscript makes the room's inner hash if it is missing. Requests for room 7 with page
    // sizes 50 and 100 give one room entry with two checksums, and one message change in room 7
    // removes both.
    m_checksums[roomId].insert(entitiesPerPage, computed);
    return computed;
}

void SummaryChecksumCache::invalidateRoomOf(const TextMessage& textMessage)
{
    // Removing a room that holds nothing has no effect, so callers need not ask first.
    m_checksums.remove(textMessage.roomId());
}

void SummaryChecksumCache::invalidateRoomOf(const Attachment& attachment)
{
    m_checksums.remove(attachment.roomId());
}

// An entity that moved from room 7 to room 9 changes both rooms' maps. If the room stayed the
// same, the second removal finds nothing.
void SummaryChecksumCache::invalidateRoomsOf(const TextMessage& newTextMessage, const TextMessage& oldTextMessage)
{
    invalidateRoomOf(newTextMessage);
    invalidateRoomOf(oldTextMessage);
}

void SummaryChecksumCache::invalidateRoomsOf(const Attachment& newAttachment, const Attachment& oldAttachment)
{
    invalidateRoomOf(newAttachment);
    invalidateRoomOf(oldAttachment);
}

void SummaryChecksumCache::clear()
{
    m_checksums.clear();
}

QByteArray SummaryChecksumCache::toByteArray() const
{
    // The page sizes, int in the requests, are 64-bit keys in the hash, which lets the nested form
    // take it directly.
    return StorageCacheUtil::toByteArray(m_checksums);
}

bool SummaryChecksumCache::fromByteArray(const QByteArray& bytes)
{
    return StorageCacheUtil::fromByteArray(bytes, &m_checksums);
}
}
