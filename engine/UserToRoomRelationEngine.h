#pragma once

// Memberships: one per user and room, with the member's flags and personal room permissions.
// Created, replaced and removed one by one or for a whole user or room; each removal tells its
// listeners whom to notify. The first memberships of a new room are stored by the room engine.
// Neither the user nor the room is looked up here.
// Main thread only; see Engine.h for the rules every sub-engine follows.

#include <QObject>

#include <persistent_data_entities/FlatSet.h>

class UserToRoomRelation;
class UserToRoomRelationSet;

class UserToRoomRelationEngine : public QObject
{
public:
    explicit UserToRoomRelationEngine(QObject* parent);

    // Refused when a membership of the pair exists, whatever its properties.
    virtual void createUserToRoomRelation(const UserToRoomRelation& relation) = 0;
    // Replaces the stored membership whole.
    virtual void updateUserToRoomRelation(const UserToRoomRelation& relation) = 0;
    // Each event tells everyone who shared a room with the user, the user included.
    virtual void deleteUserToRoomRelationsByUserId(qint64 userId) = 0;
    // Each event tells every member the room had before the call.
    virtual void deleteUserToRoomRelationsByRoomId(qint64 roomId) = 0;
    // The event tells everyone who shared any room with the user, the user included.
    virtual void deleteUserToRoomRelation(qint64 userId, qint64 roomId) = 0;
    virtual FlatSet<qint64> roomIdsByUserId(qint64 userId) = 0;
    virtual FlatSet<qint64> userIdsByRoomId(qint64 roomId) = 0;
    virtual FlatSet<qint64> userIdsByMutualRooms(qint64 userId) = 0;
    virtual UserToRoomRelation findUserToRoomRelation(qint64 userId, qint64 roomId) = 0;
    virtual UserToRoomRelationSet selectUserToRoomRelationsByRoomIds(const FlatSet<qint64>& roomIds) = 0;
    virtual UserToRoomRelationSet selectUserToRoomRelationsByUserId(qint64 userId) = 0;
    virtual UserToRoomRelationSet selectUserToRoomRelationsByRoomId(qint64 roomId) = 0;
    virtual FlatSet<qint64> moderatorIdsByRoomId(qint64 roomId) = 0;
    virtual UserToRoomRelationSet selectAllUserToRoomRelations() = 0;
};
