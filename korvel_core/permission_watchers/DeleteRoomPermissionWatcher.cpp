/*
 * Answers whether a user may delete a room. The static decide() checks the requester's account,
 * then that the room exists, and only then his role; for those who are not administrators, the
 * relation to the room and the room type settle it. The order fixes which denial text is returned
 * when several conditions fail.
 */
#include "DeleteRoomPermissionWatcher.h"

#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/RoomEngine.h>
#include <engine/UserEngine.h>
#include <engine/UserToRoomRelationEngine.h>
#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserToRoomRelation.h>

DeleteRoomPermissionWatcher::DeleteRoomPermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine* engine,
                                                         QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_roomId(roomId)
{
    updatePermission();
}

PermissionWatcher* DeleteRoomPermissionWatcher::clone(QObject* parent) const
{
    return new DeleteRoomPermissionWatcher(m_roomId, m_requesterUserId, m_engine, parent);
}

Permission DeleteRoomPermissionWatcher::determinePermission() const
{
    return decide(m_roomId, m_requesterUserId, m_engine);
}

Permission DeleteRoomPermissionWatcher::decide(qint64 roomId, qint64 requesterUserId, Engine* engine)
{
    const User requester = engine->userEngine()->findUserByUserId(requesterUserId);
    if (requester.isNull())
        return denied(EngineErrorText::userNotFound(requesterUserId));
    if (requester.status() != UserStatus::Active)
        return denied(QStringLiteral("UserStatus must be active."));
    // Looked up before the administrator exemption, so an administrator also gets the
    // room-not-found denial for an unknown id.
    const Room room = engine->roomEngine()->findRoomByRoomId(roomId);
    if (room.isNull())
        return denied(EngineErrorText::roomNotFound(roomId));
    // Uses the User loaded above and must stay before the relation lookup, since an administrator
    // need not be a member.
    if (isActiveAdmin(requester))
        return granted();
    const UserToRoomRelation relation =
        engine->userToRoomRelationEngine()->findUserToRoomRelation(requesterUserId, roomId);
    if (relation.isNull())
        return denied(EngineErrorText::userToRoomRelationNotFound(requesterUserId, roomId));
    // The relation is known to exist here, so either side of a private room may delete it without
    // being a moderator.
    if (room.roomType() == RoomType::Private)
        return granted();
    // The relation's properties are read only after the null test above.
    if (room.roomType() == RoomType::Public && relation.properties().isModerator())
        return granted();
    return denied(QStringLiteral("Unhandled RoomType:") + room.roomType().name());
}
