/*
 * Decides whether the requester may renew the web API access token of the target user. The
 * constructor stores the target before it calls updatePermission(), and clone() repeats that with
 * the same ids.
 */
#include "CanRenewWebApiAccessTokenPermissionWatcher.h"

#include <permission_watchers/PermissionUtil.h>

CanRenewWebApiAccessTokenPermissionWatcher::CanRenewWebApiAccessTokenPermissionWatcher(qint64 targetUserId,
                                                                                       qint64 requesterUserId,
                                                                                       Engine* engine, QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_targetUserId(targetUserId)
{
    updatePermission();
}

PermissionWatcher* CanRenewWebApiAccessTokenPermissionWatcher::clone(QObject* parent) const
{
    return new CanRenewWebApiAccessTokenPermissionWatcher(m_targetUserId, m_requesterUserId, m_engine, parent);
}

Permission CanRenewWebApiAccessTokenPermissionWatcher::determinePermission() const
{
    return decide(m_targetUserId, m_requesterUserId, m_engine);
}

Permission CanRenewWebApiAccessTokenPermissionWatcher::decide(qint64 targetUserId, qint64 requesterUserId,
                                                              Engine* engine)
{
    if (isActiveAdmin(requesterUserId, engine))
        return granted();
    // Both ids are equal here, so the requester's global permissions are also the target's.
    // Requester 12 may renew for 12 if the permission is granted, but for 15 only as an active
    // administrator. Neither denial carries a reason.
    if (targetUserId == requesterUserId &&
        PermissionUtil::isGranted(
            PermissionUtil::effectiveGlobalPermissions(requesterUserId, engine).canRenewWebApiAccessToken()))
        return granted();
    return denied();
}
