/*
 * Answers whether a user may take himself out of a room. The static decide() first rules out
 * missing and non-public rooms, then looks for one of three grounds to grant; a watcher object
 * only supplies the stored ids.
 */
#include "CanUserSelfRemoveFromRoomPermissionWatcher.h"

#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/RoomEngine.h>
#include <persistent_data_entities/Room.h>

CanUserSelfRemoveFromRoomPermissionWatcher::CanUserSelfRemoveFromRoomPermissionWatcher(qint64 roomId,
                                                                                       qint64 requesterUserId,
                                                                                       Engine* engine, QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_roomId(roomId)
{
    updatePermission();
}

PermissionWatcher* CanUserSelfRemoveFromRoomPermissionWatcher::clone(QObject* parent) const
{
    return new CanUserSelfRemoveFromRoomPermissionWatcher(m_roomId, m_requesterUserId, m_engine, parent);
}

Permission CanUserSelfRemoveFromRoomPermissionWatcher::determinePermission() const
{
    return decide(m_roomId, m_requesterUserId, m_engine);
}

Permission CanUserSelfRemoveFromRoomPermissionWatcher::decide(qint64 roomId, qint64 requesterUserId, Engine* engine)
{
    const Room room = engine->roomEngine()->findRoomByRoomId(roomId);
    if (room.isNull())
        return denied(EngineErrorText::roomNotFound(roomId));
    // Being a moderator or administrator does not help past this point for another room type,
    // because those grounds are tested only afterwards.
    if (room.roomType() != RoomType::Public)
        return denied(QStringLiteral("Only RoomType::Public is allowed"));
    // One ground is enough. With the room's switch off, an ordinary member fails all three and
    // gets the denial without a text, while the moderator is still granted.
    if (isRoomModerator(requesterUserId, roomId, engine) || isActiveAdmin(requesterUserId, engine) ||
        room.properties().canUserSelfRemoveFromThisRoom())
        return granted();
    return denied();
}
