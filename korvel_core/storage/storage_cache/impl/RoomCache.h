#pragma once

// The room DAO the engine sees: every room in memory after the first use, reads answered from
// there, writes made through the SQL room DAO first.
//
// Main thread only; no locks. Once loaded, the room set holds exactly the rooms of the database.

#include <storage/RoomDao.h>

#include <persistent_data_entities/RoomSet.h>

#include <QString>

#include <memory>

namespace storage_cache_impl
{
class RoomCache : public RoomDao
{
public:
    // The SQL DAO; not owned.
    explicit RoomCache(RoomDao* roomDao);
    ~RoomCache() override;

    qint64 nextRoomId() override;
    void insertOrReplaceRoom(const Room& room) override;
    Room findRoomByRoomId(qint64 roomId) override;
    RoomSet selectAllRooms() override;
    void deleteRoomByRoomId(qint64 roomId) override;

    // RoomCache[m_roomSetPtr->size()=2], or RoomCache[] before the first use.
    QString toString() const;
    // Forgets every room; the next use reads them again.
    void clear();

private:
    RoomSet& roomSet();

    RoomDao* m_roomDao;
    std::unique_ptr<RoomSet> m_roomSetPtr;
};
}
