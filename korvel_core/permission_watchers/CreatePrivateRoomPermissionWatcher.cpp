/*
 * Answers whether a user may open a private room with another user. The static decide() checks the
 * requester's account, then his global permission, and last whether the two already share a room.
 * The early return for administrators separates the tests that bind everyone from those that bind
 * ordinary users.
 */
#include "CreatePrivateRoomPermissionWatcher.h"

#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/RoomEngine.h>
#include <engine/UserEngine.h>
#include <permission_watchers/PermissionUtil.h>
#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/User.h>

CreatePrivateRoomPermissionWatcher::CreatePrivateRoomPermissionWatcher(qint64 otherUserId, qint64 requesterUserId,
                                                                       Engine* engine, QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_otherUserId(otherUserId)
{
    updatePermission();
}

PermissionWatcher* CreatePrivateRoomPermissionWatcher::clone(QObject* parent) const
{
    return new CreatePrivateRoomPermissionWatcher(m_otherUserId, m_requesterUserId, m_engine, parent);
}

Permission CreatePrivateRoomPermissionWatcher::determinePermission() const
{
    return decide(m_otherUserId, m_requesterUserId, m_engine);
}

Permission CreatePrivateRoomPermissionWatcher::decide(qint64 otherUserId, qint64 requesterUserId, Engine* engine)
{
    // Comes first, so it binds administrators too: requester 5 with other user 5 is denied before
    // any lookup.
    if (otherUserId == requesterUserId)
        return denied(QStringLiteral("Private chat with yourself"));
    const User requester = engine->userEngine()->findUserByUserId(requesterUserId);
    if (requester.isNull())
        return denied(EngineErrorText::userNotFound(requesterUserId));
    if (requester.status() != UserStatus::Active)
        return denied(QStringLiteral("UserStatus must be active."));
    // The status was tested above, so only Active administrators get here. They skip the
    // permission and the search for an existing room.
    if (requester.isAdmin())
        return granted();
    if (!PermissionUtil::isGranted(
            PermissionUtil::effectiveGlobalPermissions(requesterUserId, engine).canCreatePrivateRoom()))
        return denied();
    // With no other user named there is no pair to search for. The global permission has already
    // been required by then.
    if (otherUserId == -1)
        return granted();
    if (!engine->roomEngine()->findPrivateRoomByUserIds(requesterUserId, otherUserId).isNull())
        return denied();
    return granted();
}
