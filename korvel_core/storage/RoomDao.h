#pragma once

// Rooms. Implemented by the SQL storage and again by its cache; main thread only. Database
// failures throw StorageException; absence is never an error.

#include <QtGlobal>

class Room;
class RoomSet;

class RoomDao
{
public:
    virtual ~RoomDao() = default;

    // A room id never handed out before.
    virtual qint64 nextRoomId() = 0;
    virtual void insertOrReplaceRoom(const Room& room) = 0;
    // The null room when absent.
    virtual Room findRoomByRoomId(qint64 roomId) = 0;
    virtual RoomSet selectAllRooms() = 0;
    // Fails while memberships, text messages or attachments still refer to the room.
    virtual void deleteRoomByRoomId(qint64 roomId) = 0;
};
