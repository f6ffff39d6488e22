/*
 * Answers whether a user may send a nudge in a room from a single effective room permission. The
 * rule sits in the static decide(), which needs no watcher object; the constructor, clone() and
 * determinePermission() only carry the stored ids to it.
 */
#include "CanSendNudgePermissionWatcher.h"

#include <permission_watchers/PermissionUtil.h>

CanSendNudgePermissionWatcher::CanSendNudgePermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine* engine,
                                                             QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_roomId(roomId)
{
    updatePermission();
}

PermissionWatcher* CanSendNudgePermissionWatcher::clone(QObject* parent) const
{
    return new CanSendNudgePermissionWatcher(m_roomId, m_requesterUserId, m_engine, parent);
}

Permission CanSendNudgePermissionWatcher::determinePermission() const
{
    return decide(m_roomId, m_requesterUserId, m_engine);
}

Permission CanSendNudgePermissionWatcher::decide(qint64 roomId, qint64 requesterUserId, Engine* engine)
{
    // The helper takes the user id before the room id, the reverse of decide(). Both are qint64,
    // so swapped arguments would still compile.
    if (PermissionUtil::isGranted(
            PermissionUtil::effectiveRoomPermissions(requesterUserId, roomId, engine).canSendNudge()))
        return granted();
    return denied();
}
