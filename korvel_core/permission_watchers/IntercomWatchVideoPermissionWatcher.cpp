/*
 * Holds the room and requester whose verdict the base class refreshes on engine events; watcher
 * objects and direct callers share the same static decide.
 */
#include "IntercomWatchVideoPermissionWatcher.h"

#include <permission_watchers/PermissionUtil.h>

IntercomWatchVideoPermissionWatcher::IntercomWatchVideoPermissionWatcher(qint64 roomId, qint64 requesterUserId,
                                                                         Engine* engine, QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_roomId(roomId)
{
    updatePermission();
}

PermissionWatcher* IntercomWatchVideoPermissionWatcher::clone(QObject* parent) const
{
    return new IntercomWatchVideoPermissionWatcher(m_roomId, m_requesterUserId, m_engine, parent);
}

Permission IntercomWatchVideoPermissionWatcher::determinePermission() const
{
    return decide(m_roomId, m_requesterUserId, m_engine);
}

Permission IntercomWatchVideoPermissionWatcher::decide(qint64 roomId, qint64 requesterUserId, Engine* engine)
{
    // When canUseIntercom is denied, the effective set has this permission denied as well, so the
    // wider switch needs no separate test. The denial carries no reason.
    if (PermissionUtil::isGranted(
            PermissionUtil::effectiveRoomPermissions(requesterUserId, roomId, engine).canIntercomWatchVideo()))
        return granted();
    return denied();
}
