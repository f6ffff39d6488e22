/*
 * Answers whether a user may create a public room, from his account status, administrator flag and
 * global permission. The static decide() is also the last step of
 * ClonePublicRoomPermissionWatcher, which derives from this class, so its result and texts appear
 * there as well.
 */
#include "CreatePublicRoomPermissionWatcher.h"

#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/UserEngine.h>
#include <permission_watchers/PermissionUtil.h>
#include <persistent_data_entities/User.h>

CreatePublicRoomPermissionWatcher::CreatePublicRoomPermissionWatcher(qint64 requesterUserId, Engine* engine,
                                                                     QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
{
    updatePermission();
}

// For derived watchers: leaves out updatePermission(), because the derived members are not yet set
// while this constructor runs. The derived constructor has to call it itself.
CreatePublicRoomPermissionWatcher::CreatePublicRoomPermissionWatcher(Undecided, qint64 requesterUserId, Engine* engine,
                                                                     QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
{}

PermissionWatcher* CreatePublicRoomPermissionWatcher::clone(QObject* parent) const
{
    return new CreatePublicRoomPermissionWatcher(m_requesterUserId, m_engine, parent);
}

Permission CreatePublicRoomPermissionWatcher::determinePermission() const
{
    return decide(m_requesterUserId, m_engine);
}

Permission CreatePublicRoomPermissionWatcher::decide(qint64 requesterUserId, Engine* engine)
{
    const User requester = engine->userEngine()->findUserByUserId(requesterUserId);
    if (requester.isNull())
        return denied(EngineErrorText::userNotFound(requesterUserId));
    // This watcher's own wording; the others say "UserStatus".
    if (requester.status() != UserStatus::Active)
        return denied(QStringLiteral("User status must be active."));
    // Must stay below the status test; above it, an administrator whose account is not Active
    // would be granted.
    if (requester.isAdmin())
        return granted();
    // Reached only by Active users who are not administrators, so the global permission alone
    // settles the matter for them.
    if (PermissionUtil::isGranted(
            PermissionUtil::effectiveGlobalPermissions(requesterUserId, engine).canCreatePublicRoom()))
        return granted();
    return denied(QStringLiteral("Denied by permission settings."));
}
