/*
 * Answers whether a user may add himself to a room, from the room's type, his administrator status
 * and a switch in the room's properties. The static decide() loads the room anew on each call, and
 * a watcher object passes its stored ids to it.
 */
#include "CanUserSelfAddToRoomPermissionWatcher.h"

#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/RoomEngine.h>
#include <persistent_data_entities/Room.h>

CanUserSelfAddToRoomPermissionWatcher::CanUserSelfAddToRoomPermissionWatcher(qint64 roomId, qint64 requesterUserId,
                                                                             Engine* engine, QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_roomId(roomId)
{
    updatePermission();
}

PermissionWatcher* CanUserSelfAddToRoomPermissionWatcher::clone(QObject* parent) const
{
    return new CanUserSelfAddToRoomPermissionWatcher(m_roomId, m_requesterUserId, m_engine, parent);
}

Permission CanUserSelfAddToRoomPermissionWatcher::determinePermission() const
{
    return decide(m_roomId, m_requesterUserId, m_engine);
}

Permission CanUserSelfAddToRoomPermissionWatcher::decide(qint64 roomId, qint64 requesterUserId, Engine* engine)
{
    const Room room = engine->roomEngine()->findRoomByRoomId(roomId);
    if (room.isNull())
        return denied(EngineErrorText::roomNotFound(roomId));
    // Tested before the administrator exemption, so even an Active administrator is refused here
    // for a room that is not public.
    if (room.roomType() != RoomType::Public)
        return denied(QStringLiteral("Only RoomType::Public is allowed"));
    // Existing membership is not looked up, so someone already in the room gets the same answer as
    // an outsider.
    if (isActiveAdmin(requesterUserId, engine) || room.properties().canUserSelfAddToThisRoom())
        return granted();
    return denied();
}
