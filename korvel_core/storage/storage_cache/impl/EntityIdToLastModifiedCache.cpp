/*
 * Keeps, per room, a map from entity id to last-modified time, for text messages or for
 * attachments depending on which constructor set the loader. Queries go through roomMap, which
 * loads an absent room whole; write notifications are reduced to an Entry and patch only a room
 * already held. A notification must come after its database write: sent earlier, it would skip an
 * absent room that could then be loaded without the change.
 */
#include <storage_cache/impl/EntityIdToLastModifiedCache.h>

#include <storage/AttachmentDao.h>
#include <storage/TextMessageDao.h>

#include <persistent_data_entities/Attachment.h>
#include <persistent_data_entities/TextMessage.h>

namespace storage_cache_impl
{
EntityIdToLastModifiedCache::EntityIdToLastModifiedCache(TextMessageDao* textMessageDao)
    : m_loadRoom([textMessageDao](qint64 roomId) { return textMessageDao->textMessageIdToLastModifiedMap(roomId); })
{
}

EntityIdToLastModifiedCache::EntityIdToLastModifiedCache(AttachmentDao* attachmentDao)
    : m_loadRoom([attachmentDao](qint64 roomId) { return attachmentDao->attachmentIdToLastModifiedMap(roomId); })
{
}

EntityIdToLastModifiedMap EntityIdToLastModifiedCache::entityIdToLastModifiedMap(qint64 roomId)
{
    return roomMap(roomId);
}

EntityIdToLastModifiedMap EntityIdToLastModifiedCache::entityIdToLastModifiedMap(qint64 roomId,
                                                                                 const EntityIdRange& range)
{
    // The whole room is loaded even for a narrow range, so later ranges of that room need no DAO
    // read.
    return roomMap(roomId).entriesInRange(range);
}

void EntityIdToLastModifiedCache::onEntityInserted(const TextMessage& textMessage)
{
    set(entryOf(textMessage));
}

void EntityIdToLastModifiedCache::onEntityInserted(const Attachment& attachment)
{
    set(entryOf(attachment));
}

void EntityIdToLastModifiedCache::onEntityUpdated(const TextMessage& newTextMessage,
                                                  const TextMessage& oldTextMessage)
{
    // The old entry goes first and under its own room id, because an update may move the entity:
    // id 7 going from room 1 to room 2 leaves room 1's map and enters room 2's, each only if held.
    // Within one room, the reverse order would delete the entry just set.
    remove(entryOf(oldTextMessage));
    set(entryOf(newTextMessage));
}

void EntityIdToLastModifiedCache::onEntityUpdated(const Attachment& newAttachment, const Attachment& oldAttachment)
{
    remove(entryOf(oldAttachment));
    set(entryOf(newAttachment));
}

void EntityIdToLastModifiedCache::onEntityDeleted(const TextMessage& textMessage)
{
    remove(entryOf(textMessage));
}

void EntityIdToLastModifiedCache::onEntityDeleted(const Attachment& attachment)
{
    remove(entryOf(attachment));
}

void EntityIdToLastModifiedCache::clear()
{
    m_mapsByRoomId.clear();
}

EntityIdToLastModifiedCache::Entry EntityIdToLastModifiedCache::entryOf(const TextMessage& textMessage)
{
    return {textMessage.textMessageId(), textMessage.roomId(), textMessage.lastModifiedUtcMillis()};
}

EntityIdToLastModifiedCache::Entry EntityIdToLastModifiedCache::entryOf(const Attachment& attachment)
{
    return {attachment.attachmentId(), attachment.roomId(), attachment.lastModifiedUtcMillis()};
}

const EntityIdToLastModifiedMap& EntityIdToLastModifiedCache::roomMap(qint64 roomId)
{
    auto it = m_mapsByRoomId.find(roomId);
    if (it == m_mapsByRoomId.end()) {
        // Stored only once the read has returned: a failed read leaves the room absent.
        const EntityIdToLastModifiedMap loaded = m_loadRoom(roomId);
        it = m_mapsByRoomId.insert(roomId, loaded);
    }
    // This reference points into the hash, so use or copy it before the hash changes again.
    return it.value();
}

void EntityIdToLastModifiedCache::set(const Entry& entry)
{
    const auto it = m_mapsByRoomId.find(entry.roomId);
    // Starting a map here for an absent room would make roomMap take that single entry for the
    // full room and skip the load.
    if (it != m_mapsByRoomId.end())
        it->insert(entry.entityId, entry.lastModifiedUtcMillis);
}

void EntityIdToLastModifiedCache::remove(const Entry& entry)
{
    const auto it = m_mapsByRoomId.find(entry.roomId);
    if (it != m_mapsByRoomId.end())
        it->remove(entry.entityId);
}
}
