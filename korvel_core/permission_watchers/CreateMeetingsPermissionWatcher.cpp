/*
 * Answers whether a user may create meetings in a room, with discussions ruled out before any
 * permission is read. The static decide() also serves CreateTextMessagePermissionWatcher for
 * messages of the Meeting type, which hands a denial from here, text included, to its own caller.
 */
#include "CreateMeetingsPermissionWatcher.h"

#include <permission_watchers/PermissionUtil.h>

CreateMeetingsPermissionWatcher::CreateMeetingsPermissionWatcher(qint64 roomId, bool inDiscussion,
                                                                 qint64 requesterUserId, Engine* engine,
                                                                 QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_roomId(roomId)
    , m_inDiscussion(inDiscussion)
{
    updatePermission();
}

PermissionWatcher* CreateMeetingsPermissionWatcher::clone(QObject* parent) const
{
    return new CreateMeetingsPermissionWatcher(m_roomId, m_inDiscussion, m_requesterUserId, m_engine, parent);
}

Permission CreateMeetingsPermissionWatcher::determinePermission() const
{
    return decide(m_roomId, m_inDiscussion, m_requesterUserId, m_engine);
}

Permission CreateMeetingsPermissionWatcher::decide(qint64 roomId, bool inDiscussion, qint64 requesterUserId,
                                                   Engine* engine)
{
    // Holds for everyone, whatever his role or permissions. The later permission call therefore
    // needs no inDiscussion argument: it is reached for the main thread only.
    if (inDiscussion)
        return denied(QStringLiteral("Creating meetings in discussion is forbidden"));
    if (PermissionUtil::isGranted(
            PermissionUtil::effectiveRoomPermissions(requesterUserId, roomId, engine).canCreateMeetings()))
        return granted();
    return denied();
}
