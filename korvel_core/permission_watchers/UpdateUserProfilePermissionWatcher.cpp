/*
 * Answers whether a requester may change the profile of a given account. The target is looked up
 * and its status checked before the requester is considered, so a missing or vanishing account is
 * reported as such to anyone who asks. The watcher methods store the ids and defer to the static
 * decide().
 */
#include "UpdateUserProfilePermissionWatcher.h"

#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/UserEngine.h>
#include <persistent_data_entities/User.h>

UpdateUserProfilePermissionWatcher::UpdateUserProfilePermissionWatcher(qint64 targetUserId, qint64 requesterUserId,
                                                                       Engine* engine, QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_targetUserId(targetUserId)
{
    updatePermission();
}

PermissionWatcher* UpdateUserProfilePermissionWatcher::clone(QObject* parent) const
{
    return new UpdateUserProfilePermissionWatcher(m_targetUserId, m_requesterUserId, m_engine, parent);
}

Permission UpdateUserProfilePermissionWatcher::determinePermission() const
{
    return decide(m_targetUserId, m_requesterUserId, m_engine);
}

Permission UpdateUserProfilePermissionWatcher::decide(qint64 targetUserId, qint64 requesterUserId, Engine* engine)
{
    const User target = engine->userEngine()->findUserByUserId(targetUserId);
    if (target.isNull())
        return denied(EngineErrorText::userNotFound(targetUserId));
    // Stands above the grant below, so neither the user himself nor an administrator can alter an
    // account while it is being deleted.
    if (target.status() == UserStatus::DeletionInProgress)
        return denied(QStringLiteral("User deletion is in progress."));
    // The id comparison comes first, so a user acting on himself is granted without his role being
    // looked up.
    if (targetUserId == requesterUserId || isActiveAdmin(requesterUserId, engine))
        return granted();
    return denied();
}
