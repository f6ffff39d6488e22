#pragma once

// Rooms: public and private rooms created with their first memberships, the private room of two
// users, updates, deletion with everything in the room, clearing a room's threads by the time
// they were started, and room queries. Existence is checked, rights are not.
// Main thread only; see Engine.h for the rules every sub-engine follows.

#include <QList>
#include <QObject>

#include <persistent_data_entities/FlatSet.h>

class Room;
class RoomSet;
class RoomType;
class TimeRange;
class UserToRoomRelation;

class RoomEngine : public QObject
{
public:
    explicit RoomEngine(QObject* parent);

    virtual qint64 nextRoomId() = 0;
    // The room and its memberships, announced by the one RoomCreatedEngineEvent.
    virtual void createRoom(const Room& room, const QList<UserToRoomRelation>& userToRoomRelations) = 0;
    // Unless the two already share a private room; equal ids are refused.
    virtual void createPrivateRoom(qint64 userId, qint64 otherUserId) = 0;
    virtual void updateRoom(const Room& room) = 0;
    // Transfer tasks (with their events), attachments, messages, memberships (one event each),
    // then the room and its RoomDeletedEngineEvent.
    virtual void deleteRoom(qint64 roomId) = 0;
    // Deletes every thread whose top-level message was created within the range (start
    // included, end excluded), replies of any age included.
    virtual void clearChatHistory(qint64 roomId, const TimeRange& topLevelTextMessageCreatedTimeRange) = 0;
    virtual Room findRoomByRoomId(qint64 roomId) = 0;
    // The private room with the smallest id that both users have a membership in.
    virtual Room findPrivateRoomByUserIds(qint64 userId, qint64 otherUserId) = 0;
    virtual RoomSet selectRoomsByRoomIds(const FlatSet<qint64>& roomIds) = 0;
    virtual RoomSet selectRoomsByUserId(qint64 userId) = 0;
    virtual RoomSet selectRoomsByUserIdAndRoomType(qint64 userId, const RoomType& roomType) = 0;
    virtual FlatSet<qint64> selectRoomIdsByUserIdAndRoomType(qint64 userId, const RoomType& roomType) = 0;
    virtual RoomSet selectAllRooms() = 0;
    virtual bool isUserRelatedToRoom(qint64 userId, qint64 roomId) = 0;
};
