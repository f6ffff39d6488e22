/*
 * Loads the requester, the room and the membership in turn and stops at the first one that fails,
 * so the order of the checks settles which reason is reported. The role is weighed last, once all
 * three records are known to exist. Construction and engine events both lead to the static decide,
 * which keeps no state between calls.
 */
#include "ModeratePublicRoomPermissionWatcher.h"

#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/RoomEngine.h>
#include <engine/UserEngine.h>
#include <engine/UserToRoomRelationEngine.h>
#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserToRoomRelation.h>

ModeratePublicRoomPermissionWatcher::ModeratePublicRoomPermissionWatcher(qint64 roomId, qint64 requesterUserId,
                                                                         Engine* engine, QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_roomId(roomId)
{
    updatePermission();
}

PermissionWatcher* ModeratePublicRoomPermissionWatcher::clone(QObject* parent) const
{
    return new ModeratePublicRoomPermissionWatcher(m_roomId, m_requesterUserId, m_engine, parent);
}

Permission ModeratePublicRoomPermissionWatcher::determinePermission() const
{
    return decide(m_roomId, m_requesterUserId, m_engine);
}

Permission ModeratePublicRoomPermissionWatcher::decide(qint64 roomId, qint64 requesterUserId, Engine* engine)
{
    const User requester = engine->userEngine()->findUserByUserId(requesterUserId);
    if (requester.isNull())
        return denied(EngineErrorText::userNotFound(requesterUserId));
    if (requester.status() != UserStatus::Active)
        return denied(QStringLiteral("UserStatus must be active."));
    const Room room = engine->roomEngine()->findRoomByRoomId(roomId);
    if (room.isNull())
        return denied(EngineErrorText::roomNotFound(roomId));
    const UserToRoomRelation relation =
        engine->userToRoomRelationEngine()->findUserToRoomRelation(requesterUserId, roomId);
    if (relation.isNull())
        return denied(EngineErrorText::userToRoomRelationNotFound(requesterUserId, roomId));
    // Comes after the membership check, so a stranger to a private room is told of the missing
    // relation and not of the room type.
    if (room.roomType() != RoomType::Public)
        return denied(QStringLiteral("The meeting room type expected."));
    // The relation is known to exist here, so an administrator must be a member as well. The
    // overload taking a User reuses the record already loaded.
    if (relation.properties().isModerator() || isActiveAdmin(requester))
        return granted();
    return denied(QStringLiteral("Moderator or admin rights required"));
}
