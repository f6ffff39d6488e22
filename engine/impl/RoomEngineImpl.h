#pragma once

// The room engine over the storage; see RoomEngine.h. No state of its own.

#include <engine/EngineEvent.h>
#include <engine/RoomEngine.h>

class Engine;
class Storage;

namespace engine_impl
{
class RoomEngineImpl : public RoomEngine
{
    Q_OBJECT

public:
    RoomEngineImpl(Storage* storage, Engine* engine);

    qint64 nextRoomId() override;
    void createRoom(const Room& room, const QList<UserToRoomRelation>& userToRoomRelations) override;
    void createPrivateRoom(qint64 userId, qint64 otherUserId) override;
    void updateRoom(const Room& room) override;
    void deleteRoom(qint64 roomId) override;
    void clearChatHistory(qint64 roomId, const TimeRange& topLevelTextMessageCreatedTimeRange) override;
    Room findRoomByRoomId(qint64 roomId) override;
    Room findPrivateRoomByUserIds(qint64 userId, qint64 otherUserId) override;
    RoomSet selectRoomsByRoomIds(const FlatSet<qint64>& roomIds) override;
    RoomSet selectRoomsByUserId(qint64 userId) override;
    RoomSet selectRoomsByUserIdAndRoomType(qint64 userId, const RoomType& roomType) override;
    FlatSet<qint64> selectRoomIdsByUserIdAndRoomType(qint64 userId, const RoomType& roomType) override;
    RoomSet selectAllRooms() override;
    bool isUserRelatedToRoom(qint64 userId, qint64 roomId) override;

signals:
    void engineEvent(const EngineEvent& event);

private:
    // A user's own private room: the one with the smallest id whose only member is the user.
    Room findSelfRoomByUserId(qint64 userId);
    void deleteTransferTasksOf(const FlatSet<qint64>& attachmentIds);

    Storage* m_storage;
    Engine* m_engine;
};
}
