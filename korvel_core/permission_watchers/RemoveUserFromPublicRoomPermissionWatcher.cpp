/*
 * Judges whether a requester may take a target user out of a room, by moderation rights for
 * someone else or by the self-removal rule for oneself. The static decide combines two other
 * watchers' decisions with the target's own relation and the room's moderator count. The object
 * part keeps the ids, evaluates during construction and hands the same ids to decide for each
 * later determination.
 */
#include "RemoveUserFromPublicRoomPermissionWatcher.h"

#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/UserToRoomRelationEngine.h>
#include <permission_watchers/CanUserSelfRemoveFromRoomPermissionWatcher.h>
#include <permission_watchers/ModeratePublicRoomPermissionWatcher.h>
#include <persistent_data_entities/UserToRoomRelation.h>

RemoveUserFromPublicRoomPermissionWatcher::RemoveUserFromPublicRoomPermissionWatcher(qint64 targetUserId, qint64 roomId,
                                                                                     qint64 requesterUserId,
                                                                                     Engine* engine, QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_targetUserId(targetUserId)
    , m_roomId(roomId)
{
    updatePermission();
}

PermissionWatcher* RemoveUserFromPublicRoomPermissionWatcher::clone(QObject* parent) const
{
    return new RemoveUserFromPublicRoomPermissionWatcher(m_targetUserId, m_roomId, m_requesterUserId, m_engine, parent);
}

Permission RemoveUserFromPublicRoomPermissionWatcher::determinePermission() const
{
    return decide(m_targetUserId, m_roomId, m_requesterUserId, m_engine);
}

Permission RemoveUserFromPublicRoomPermissionWatcher::decide(qint64 targetUserId, qint64 roomId, qint64 requesterUserId,
                                                             Engine* engine)
{
    // Someone acting on himself skips this test and meets the self-removal rule further down. The
    // nested reason is dropped, so the caller sees a denial without text.
    if (targetUserId != requesterUserId &&
        !ModeratePublicRoomPermissionWatcher::decide(roomId, requesterUserId, engine).isGranted)
        return denied();
    UserToRoomRelationEngine* relations = engine->userToRoomRelationEngine();
    const UserToRoomRelation target = relations->findUserToRoomRelation(targetUserId, roomId);
    if (target.isNull())
        return denied(EngineErrorText::userToRoomRelationNotFound(targetUserId, roomId));
    // Must precede the self-removal rule, which grants any moderator. With one moderator, 1 < 2
    // refuses; with two, either can go.
    if (target.properties().isModerator() && relations->moderatorIdsByRoomId(roomId).size() < 2)
        return denied(QStringLiteral("Removing last Moderator from Public Room is forbidden"));
    if (targetUserId == requesterUserId &&
        !CanUserSelfRemoveFromRoomPermissionWatcher::decide(roomId, requesterUserId, engine).isGranted)
        return denied();
    return granted();
}
