#pragma once

// The SQLite room DAO over the table ROOM: one row per public room or private conversation, read
// by column position.
//
// Main thread only, like the storage that owns it. Writes join the turn's batch transaction; a
// failed statement is logged at critical level and thrown as StorageException; a missing row is
// never an error. A room that memberships, messages or attachments refer to cannot be deleted.

#include <storage/RoomDao.h>

class QSqlQuery;

namespace storage_impl
{
class DaoImplNeeds;

class RoomDaoImpl : public RoomDao
{
public:
    // Creates the table unless it exists.
    explicit RoomDaoImpl(DaoImplNeeds* needs);

    qint64 nextRoomId() override;
    void insertOrReplaceRoom(const Room& room) override;
    Room findRoomByRoomId(qint64 roomId) override;
    RoomSet selectAllRooms() override;
    void deleteRoomByRoomId(qint64 roomId) override;

    // The room of a "SELECT * FROM ROOM" row; never null.
    static Room roomFromRow(const QSqlQuery& query);

    // The table as the constructor creates it (and the version 8 conversion too).
    static constexpr const char* CreateTableStatement =
        "CREATE TABLE IF NOT EXISTS ROOM (ROOM_ID INTEGER PRIMARY KEY, ROOM_TYPE INTEGER NOT "
        "NULL, ROOM_NAME TEXT, PROPERTIES BLOB, CREATED_UTC_MILLIS INTEGER NOT NULL, "
        "LAST_MODIFIED_UTC_MILLIS INTEGER NOT NULL)";

private:
    DaoImplNeeds* m_needs;
};
}
