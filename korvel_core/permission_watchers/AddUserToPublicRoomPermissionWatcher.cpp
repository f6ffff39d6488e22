/*
 * Decides whether one user may be added to one public room, and keeps that decision as a watcher.
 * The static decide() holds the whole rule and needs no watcher object, so the watcher for several
 * rooms calls it directly; determinePermission() merely feeds it the stored ids. The requester's
 * right is checked first, then the user, the room, its type and the membership, and the first
 * failed check gives the result.
 */
#include "AddUserToPublicRoomPermissionWatcher.h"

#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/RoomEngine.h>
#include <engine/UserEngine.h>
#include <engine/UserToRoomRelationEngine.h>
#include <permission_watchers/CanUserSelfAddToRoomPermissionWatcher.h>
#include <permission_watchers/ModeratePublicRoomPermissionWatcher.h>
#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserToRoomRelation.h>

AddUserToPublicRoomPermissionWatcher::AddUserToPublicRoomPermissionWatcher(qint64 targetUserId, qint64 roomId,
                                                                           qint64 requesterUserId, Engine* engine,
                                                                           QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_targetUserId(targetUserId)
    , m_roomId(roomId)
{
    // Called here and not left to the base constructor, because during that one the ids are not
    // yet set and the overrides of this class are not yet reachable.
    updatePermission();
}

PermissionWatcher* AddUserToPublicRoomPermissionWatcher::clone(QObject* parent) const
{
    return new AddUserToPublicRoomPermissionWatcher(m_targetUserId, m_roomId, m_requesterUserId, m_engine, parent);
}

Permission AddUserToPublicRoomPermissionWatcher::determinePermission() const
{
    return decide(m_targetUserId, m_roomId, m_requesterUserId, m_engine);
}

Permission AddUserToPublicRoomPermissionWatcher::decide(qint64 targetUserId, qint64 roomId, qint64 requesterUserId,
                                                        Engine* engine)
{
    // Joining by oneself adds only oneself; adding anyone else needs the right to manage the room.
    const bool mayAdd = ModeratePublicRoomPermissionWatcher::decide(roomId, requesterUserId, engine).isGranted ||
                        (targetUserId == requesterUserId &&
                         CanUserSelfAddToRoomPermissionWatcher::decide(roomId, requesterUserId, engine).isGranted);
    // Only isGranted was read from the two decisions, so their reasons are dropped. With requester
    // 7 and target 9 the right to moderate alone counts; with 7 and 7 the right to join is enough.
    if (!mayAdd)
        return denied();
    if (engine->userEngine()->findUserByUserId(targetUserId).isNull())
        return denied(QStringLiteral("User is not exists"));
    const Room room = engine->roomEngine()->findRoomByRoomId(roomId);
    // Has to come before the room type is read, as a null room has no meaningful type.
    if (room.isNull())
        return denied(QStringLiteral("Room is not exists"));
    if (room.roomType() != RoomType::Public)
        return denied(QStringLiteral("RoomType is not Public"));
    // A relation that is not null means that the user is already a member.
    if (!engine->userToRoomRelationEngine()->findUserToRoomRelation(targetUserId, roomId).isNull())
        return denied(QStringLiteral("User is already in Room"));
    return granted();
}
