/*
 * Answers whether a requester may share his screen in one room. The decision rests on a single
 * effective room permission, and a refusal carries no reason text. The watcher methods only store
 * the ids and pass them to the static decide().
 */
#include "ShareScreenPermissionWatcher.h"

#include <permission_watchers/PermissionUtil.h>

ShareScreenPermissionWatcher::ShareScreenPermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine* engine,
                                                           QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_roomId(roomId)
{
    updatePermission();
}

PermissionWatcher* ShareScreenPermissionWatcher::clone(QObject* parent) const
{
    return new ShareScreenPermissionWatcher(m_roomId, m_requesterUserId, m_engine, parent);
}

Permission ShareScreenPermissionWatcher::determinePermission() const
{
    return decide(m_roomId, m_requesterUserId, m_engine);
}

Permission ShareScreenPermissionWatcher::decide(qint64 roomId, qint64 requesterUserId, Engine* engine)
{
    // No role is tested here; whatever administrators or moderators gain must already be contained
    // in the effective permissions.
    if (PermissionUtil::isGranted(
            PermissionUtil::effectiveRoomPermissions(requesterUserId, roomId, engine).canShareScreen()))
        return granted();
    return denied();
}
