/*
 * Answers whether a requester may set the password of a given account. The static decide() takes
 * all it needs as arguments, so the question can be asked with or without a watcher object. A
 * watcher stores the ids, starts its first update in the constructor and comes back to decide()
 * through determinePermission().
 */
#include "SetUserPasswordPermissionWatcher.h"

#include <engine/Engine.h>
#include <engine/UserEngine.h>
#include <permission_watchers/PermissionUtil.h>
#include <persistent_data_entities/User.h>

SetUserPasswordPermissionWatcher::SetUserPasswordPermissionWatcher(qint64 targetUserId, qint64 requesterUserId,
                                                                   Engine* engine, QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_targetUserId(targetUserId)
{
    updatePermission();
}

PermissionWatcher* SetUserPasswordPermissionWatcher::clone(QObject* parent) const
{
    return new SetUserPasswordPermissionWatcher(m_targetUserId, m_requesterUserId, m_engine, parent);
}

Permission SetUserPasswordPermissionWatcher::determinePermission() const
{
    return decide(m_targetUserId, m_requesterUserId, m_engine);
}

Permission SetUserPasswordPermissionWatcher::decide(qint64 targetUserId, qint64 requesterUserId, Engine* engine)
{
    if (isActiveAdmin(requesterUserId, engine))
        return granted();
    if (targetUserId != requesterUserId)
        return denied();
    const User requester = engine->userEngine()->findUserByUserId(requesterUserId);
    if (requester.isNull())
        return denied();
    // Tested before the permission, so a user whose canChangePassword is Denied can still make a
    // change that is demanded of him.
    if (requester.properties().isUserForcedToChangeItsPassword())
        return granted();
    // Compared with Denied, not tested for Granted: a state that is neither also lets the user
    // change his own password.
    if (PermissionUtil::effectiveGlobalPermissions(requesterUserId, engine).canChangePassword() !=
        PermissionState::Denied)
        return granted();
    return denied();
}
