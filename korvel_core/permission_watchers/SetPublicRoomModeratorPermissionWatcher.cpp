/*
 * Judges whether a requester may give or take away another member's moderator flag in a room. The
 * static decide walks through the requester's relation and rights, the room and its type, and the
 * target's relation, and finally protects the last moderator. The object keeps the room, the
 * target and the wanted flag, evaluates once while being constructed and passes the same values on
 * in determinePermission.
 */
#include "SetPublicRoomModeratorPermissionWatcher.h"

#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/RoomEngine.h>
#include <engine/UserToRoomRelationEngine.h>
#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/UserToRoomRelation.h>

SetPublicRoomModeratorPermissionWatcher::SetPublicRoomModeratorPermissionWatcher(qint64 roomId, qint64 targetUserId,
                                                                                 bool isModerator,
                                                                                 qint64 requesterUserId, Engine* engine,
                                                                                 QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_roomId(roomId)
    , m_targetUserId(targetUserId)
    , m_isModerator(isModerator)
{
    updatePermission();
}

PermissionWatcher* SetPublicRoomModeratorPermissionWatcher::clone(QObject* parent) const
{
    return new SetPublicRoomModeratorPermissionWatcher(m_roomId, m_targetUserId, m_isModerator, m_requesterUserId,
                                                       m_engine, parent);
}

Permission SetPublicRoomModeratorPermissionWatcher::determinePermission() const
{
    return decide(m_roomId, m_targetUserId, m_isModerator, m_requesterUserId, m_engine);
}

Permission SetPublicRoomModeratorPermissionWatcher::decide(qint64 roomId, qint64 targetUserId, bool isModerator,
                                                           qint64 requesterUserId, Engine* engine)
{
    UserToRoomRelationEngine* relations = engine->userToRoomRelationEngine();
    const UserToRoomRelation requesterRelation = relations->findUserToRoomRelation(requesterUserId, roomId);
    // Applies to administrators as well: without a relation to the room they are refused before
    // their role is considered.
    if (requesterRelation.isNull())
        return denied(EngineErrorText::userToRoomRelationNotFound(requesterUserId, roomId));
    if (!isActiveAdmin(requesterUserId, engine) && !requesterRelation.properties().isModerator())
        return denied(QStringLiteral("Room moderator or Admin privilege required"));
    const Room room = engine->roomEngine()->findRoomByRoomId(roomId);
    if (room.isNull())
        return denied(EngineErrorText::roomNotFound(roomId));
    // Only the private type is excluded here; any other room type goes on to the target checks.
    if (room.roomType() == RoomType::Private)
        return denied(QStringLiteral("Cannot set moderator for private room."));
    const UserToRoomRelation targetRelation = relations->findUserToRoomRelation(targetUserId, roomId);
    if (targetRelation.isNull())
        return denied(EngineErrorText::userToRoomRelationNotFound(targetUserId, roomId));
    const bool targetIsModerator = targetRelation.properties().isModerator();
    // Together with the next test this leaves only real changes: past both, the wanted flag is the
    // opposite of the current one.
    if (targetIsModerator && isModerator)
        return denied(QStringLiteral("The target user is already moderator"));
    if (!targetIsModerator && !isModerator)
        return denied(QStringLiteral("The target user is already not moderator"));
    if (!isModerator) {
        // Simulates the demotion on a local set. From {4, 8}, demoting 8 leaves {4} and passes;
        // from {8} nothing is left and it is refused. The requester gets no exception when he
        // demotes himself.
        FlatSet<qint64> remaining = relations->moderatorIdsByRoomId(roomId);
        remaining.remove(targetUserId);
        if (remaining.isEmpty())
            return denied(QStringLiteral("Cannot disable the last moderator in this room."));
    }
    return granted();
}
