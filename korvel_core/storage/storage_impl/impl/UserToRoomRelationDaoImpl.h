#pragma once

// The SQLite membership DAO over the table USER_TO_ROOM_RELATION: one row per user and room, with
// the member's flags and personal permissions, read by column position.
//
// Main thread only, like the storage that owns it. Writes join the turn's batch transaction; a
// failed statement is logged at critical level and thrown as StorageException; a missing row is
// never an error. A membership exists only for an existing user and room and keeps both from
// deletion.

#include <storage/UserToRoomRelationDao.h>

class QSqlQuery;

namespace storage_impl
{
class DaoImplNeeds;

class UserToRoomRelationDaoImpl : public UserToRoomRelationDao
{
public:
    // Creates the table and its user and room indexes unless they exist.
    explicit UserToRoomRelationDaoImpl(DaoImplNeeds* needs);

    void insertOrReplaceUserToRoomRelation(const UserToRoomRelation& relation) override;
    void deleteUserToRoomRelationByUserIdAndRoomId(qint64 userId, qint64 roomId) override;
    UserToRoomRelationSet selectUserToRoomRelationsByUserId(qint64 userId) override;
    UserToRoomRelationSet selectUserToRoomRelationsByRoomId(qint64 roomId) override;
    UserToRoomRelationSet selectUserToRoomRelationsByRoomIds(const FlatSet<qint64>& roomIds) override;
    // The one bulk read; logs its progress at debug level every 50,000 rows and at the end.
    UserToRoomRelationSet selectAllUserToRoomRelations() override;
    UserToRoomRelation findUserToRoomRelationByUserIdAndRoomId(qint64 userId, qint64 roomId) override;
    FlatSet<qint64> userIdsByMutualRooms(qint64 userId) override;

    qint64 count();

    // The membership of a "SELECT * FROM USER_TO_ROOM_RELATION" row; never null.
    static UserToRoomRelation relationFromRow(const QSqlQuery& query);

    // The table as the constructor creates it (and the version 8 conversion too).
    static constexpr const char* CreateTableStatement =
        "CREATE TABLE IF NOT EXISTS USER_TO_ROOM_RELATION (USER_ID INTEGER NOT NULL, ROOM_ID "
        "INTEGER NOT NULL, PROPERTIES BLOB, PRIMARY KEY (USER_ID, ROOM_ID), FOREIGN KEY (USER_ID) "
        "REFERENCES USER (USER_ID), FOREIGN KEY (ROOM_ID) REFERENCES ROOM (ROOM_ID))";

private:
    DaoImplNeeds* m_needs;
};
}
