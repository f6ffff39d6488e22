/*
 * Decides whether the requester may see the personal details of other users. No target user is
 * involved, so one watcher answers for all of them.
 */
#include "CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher.h"

#include <permission_watchers/PermissionUtil.h>

CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher::CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher(
    qint64 requesterUserId, Engine* engine, QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
{
    updatePermission();
}

PermissionWatcher* CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher::clone(QObject* parent) const
{
    return new CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher(m_requesterUserId, m_engine, parent);
}

Permission CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher::determinePermission() const
{
    return decide(m_requesterUserId, m_engine);
}

Permission CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher::decide(qint64 requesterUserId, Engine* engine)
{
    if (isActiveAdmin(requesterUserId, engine))
        return granted();
    // Only an explicit Denied refuses; any other state lets the requester see the details.
    // Replacing this with a test for a granted state could change the result for states that are
    // neither.
    if (PermissionUtil::effectiveGlobalPermissions(requesterUserId, engine)
            .canSeeOtherUsersPropertiesPersonalDetails() != PermissionState::Denied)
        return granted();
    return denied();
}
