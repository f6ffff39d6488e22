/*
 * Ties a room and a requester to one effective room permission, decided at construction and again
 * when the base class hears an engine event.
 */
#include "IntercomTalkPermissionWatcher.h"

#include <permission_watchers/PermissionUtil.h>

IntercomTalkPermissionWatcher::IntercomTalkPermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine* engine,
                                                             QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_roomId(roomId)
{
    updatePermission();
}

PermissionWatcher* IntercomTalkPermissionWatcher::clone(QObject* parent) const
{
    // Hands over the arguments, not the held verdict: the copy decides for itself and can differ
    // if the data has changed since.
    return new IntercomTalkPermissionWatcher(m_roomId, m_requesterUserId, m_engine, parent);
}

Permission IntercomTalkPermissionWatcher::determinePermission() const
{
    return decide(m_roomId, m_requesterUserId, m_engine);
}

Permission IntercomTalkPermissionWatcher::decide(qint64 roomId, qint64 requesterUserId, Engine* engine)
{
    if (PermissionUtil::isGranted(
            PermissionUtil::effectiveRoomPermissions(requesterUserId, roomId, engine).canIntercomTalk()))
        return granted();
    return denied();
}
