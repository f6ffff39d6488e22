/*
 * Keeps a room and a requester for a verdict that is recomputed at construction and on engine
 * events, with the whole rule in the static decide.
 */
#include "IntercomStreamVideoPermissionWatcher.h"

#include <permission_watchers/PermissionUtil.h>

IntercomStreamVideoPermissionWatcher::IntercomStreamVideoPermissionWatcher(qint64 roomId, qint64 requesterUserId,
                                                                           Engine* engine, QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_roomId(roomId)
{
    updatePermission();
}

PermissionWatcher* IntercomStreamVideoPermissionWatcher::clone(QObject* parent) const
{
    return new IntercomStreamVideoPermissionWatcher(m_roomId, m_requesterUserId, m_engine, parent);
}

Permission IntercomStreamVideoPermissionWatcher::determinePermission() const
{
    return decide(m_roomId, m_requesterUserId, m_engine);
}

Permission IntercomStreamVideoPermissionWatcher::decide(qint64 roomId, qint64 requesterUserId, Engine* engine)
{
    // An Active administrator who is a member passes, as the effective set is then all Granted;
    // without a membership it is all Denied, for administrators too.
    if (PermissionUtil::isGranted(
            PermissionUtil::effectiveRoomPermissions(requesterUserId, roomId, engine).canIntercomStreamVideo()))
        return granted();
    return denied();
}
