/*
 * Answers room reads from one in-memory set that roomSet() loads whole on first use, and sends
 * writes to the SQL DAO before changing that set.
 */
#include <storage_cache/impl/RoomCache.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace storage_cache_impl
{
RoomCache::RoomCache(RoomDao* roomDao) : m_roomDao(roomDao)
{
}

RoomCache::~RoomCache() = default;

qint64 RoomCache::nextRoomId()
{
    return m_roomDao->nextRoomId();
}

void RoomCache::insertOrReplaceRoom(const Room& room)
{
    m_roomDao->insertOrReplaceRoom(room);
    // If this is the first use, the set is loaded here, after the write, so it already contains
    // the room and the insert merely replaces it.
    roomSet().insertOrReplace(room);
}

Room RoomCache::findRoomByRoomId(qint64 roomId)
{
    return roomSet().findByRoomId(roomId);
}

RoomSet RoomCache::selectAllRooms()
{
    return roomSet();
}

void RoomCache::deleteRoomByRoomId(qint64 roomId)
{
    m_roomDao->deleteRoomByRoomId(roomId);
    roomSet().removeByRoomId(roomId);
}

QString RoomCache::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    // Tests the pointer itself, since going through roomSet() would load the rooms just to
    // describe the cache.
    if (m_roomSetPtr)
        builder.add("m_roomSetPtr->size()", m_roomSetPtr->size());
    return builder.toString();
}

void RoomCache::clear()
{
    m_roomSetPtr.reset();
}

RoomSet& RoomCache::roomSet()
{
    if (!m_roomSetPtr) {
        // Installed only once the read has returned.
        auto loaded = std::make_unique<RoomSet>(m_roomDao->selectAllRooms());
        m_roomSetPtr = std::move(loaded);
    }
    return *m_roomSetPtr;
}
}
