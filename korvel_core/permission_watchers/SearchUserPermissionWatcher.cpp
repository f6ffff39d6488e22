/*
 * Judges whether a requester may search for users, from his account status, his administrator flag
 * and the server's basic global permissions. There is no argument besides the requester, so the
 * watcher adds no state of its own and simply passes the inherited id and engine to decide.
 */
#include "SearchUserPermissionWatcher.h"

#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/ServerPropertyEngine.h>
#include <engine/UserEngine.h>
#include <persistent_data_entities/GlobalPermissions.h>
#include <persistent_data_entities/User.h>

SearchUserPermissionWatcher::SearchUserPermissionWatcher(qint64 requesterUserId, Engine* engine, QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
{
    updatePermission();
}

PermissionWatcher* SearchUserPermissionWatcher::clone(QObject* parent) const
{
    return new SearchUserPermissionWatcher(m_requesterUserId, m_engine, parent);
}

Permission SearchUserPermissionWatcher::determinePermission() const
{
    return decide(m_requesterUserId, m_engine);
}

Permission SearchUserPermissionWatcher::decide(qint64 requesterUserId, Engine* engine)
{
    const User requester = engine->userEngine()->findUserByUserId(requesterUserId);
    if (requester.isNull())
        return denied(EngineErrorText::userNotFound(requesterUserId));
    // Comes before the administrator shortcut, so an administrator whose status is not Active is
    // refused.
    if (requester.status() != UserStatus::Active)
        return denied(QStringLiteral("UserStatus must be active."));
    if (requester.isAdmin())
        return granted();
    const GlobalPermissions basic = engine->serverPropertyEngine()->basicGlobalPermissions();
    // Compares against Denied, so any other state counts as allowed. One such state among the two
    // is enough; search is refused only when both are Denied.
    if (basic.canCreatePrivateRoom() != PermissionState::Denied ||
        basic.canCreatePublicRoom() != PermissionState::Denied)
        return granted();
    return denied(QStringLiteral("Denied in PermissionConfig."));
}
