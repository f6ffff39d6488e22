/*
 * Binds one room and one requester to the static verdict: the constructor, and later each engine
 * event through the base class, reach decide, which merges the room permissions afresh.
 */
#include "IntercomListenPermissionWatcher.h"

#include <permission_watchers/PermissionUtil.h>

IntercomListenPermissionWatcher::IntercomListenPermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine* engine,
                                                                 QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_roomId(roomId)
{
    // Must follow the setting of m_roomId, which determinePermission reads; the base constructor
    // could not yet dispatch to this class.
    updatePermission();
}

PermissionWatcher* IntercomListenPermissionWatcher::clone(QObject* parent) const
{
    return new IntercomListenPermissionWatcher(m_roomId, m_requesterUserId, m_engine, parent);
}

Permission IntercomListenPermissionWatcher::determinePermission() const
{
    return decide(m_roomId, m_requesterUserId, m_engine);
}

Permission IntercomListenPermissionWatcher::decide(qint64 roomId, qint64 requesterUserId, Engine* engine)
{
    if (PermissionUtil::isGranted(
            PermissionUtil::effectiveRoomPermissions(requesterUserId, roomId, engine).canIntercomListen()))
        return granted();
    return denied();
}
