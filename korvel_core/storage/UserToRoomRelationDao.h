#pragma once

// Memberships: one row per user and room, with the member's flags and personal permissions.
// Implemented by the SQL storage and again by its cache; main thread only. Database failures
// throw StorageException; absence is never an error.

#include <persistent_data_entities/FlatSet.h>

#include <QtGlobal>

class UserToRoomRelation;
class UserToRoomRelationSet;

class UserToRoomRelationDao
{
public:
    virtual ~UserToRoomRelationDao() = default;

    // Fails unless both the user and the room exist.
    virtual void insertOrReplaceUserToRoomRelation(const UserToRoomRelation& relation) = 0;
    virtual void deleteUserToRoomRelationByUserIdAndRoomId(qint64 userId, qint64 roomId) = 0;
    virtual UserToRoomRelationSet selectUserToRoomRelationsByUserId(qint64 userId) = 0;
    virtual UserToRoomRelationSet selectUserToRoomRelationsByRoomId(qint64 roomId) = 0;
    virtual UserToRoomRelationSet selectUserToRoomRelationsByRoomIds(const FlatSet<qint64>& roomIds) = 0;
    virtual UserToRoomRelationSet selectAllUserToRoomRelations() = 0;
    // The null relation when absent.
    virtual UserToRoomRelation findUserToRoomRelationByUserIdAndRoomId(qint64 userId, qint64 roomId) = 0;
    // The users who share a room with the user, the user included; for a user in no room the set
    // holding only that user.
    virtual FlatSet<qint64> userIdsByMutualRooms(qint64 userId) = 0;
};
