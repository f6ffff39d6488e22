/*
 * Answers whether a user may create issues in a room, with discussions ruled out before any
 * permission is read. The static decide() is also called by CreateTextMessagePermissionWatcher for
 * messages of the Issue type, so a change here affects sending such messages.
 */
#include "CreateIssuesPermissionWatcher.h"

#include <permission_watchers/PermissionUtil.h>

CreateIssuesPermissionWatcher::CreateIssuesPermissionWatcher(qint64 roomId, bool inDiscussion, qint64 requesterUserId,
                                                             Engine* engine, QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_roomId(roomId)
    , m_inDiscussion(inDiscussion)
{
    updatePermission();
}

PermissionWatcher* CreateIssuesPermissionWatcher::clone(QObject* parent) const
{
    return new CreateIssuesPermissionWatcher(m_roomId, m_inDiscussion, m_requesterUserId, m_engine, parent);
}

Permission CreateIssuesPermissionWatcher::determinePermission() const
{
    return decide(m_roomId, m_inDiscussion, m_requesterUserId, m_engine);
}

Permission CreateIssuesPermissionWatcher::decide(qint64 roomId, bool inDiscussion, qint64 requesterUserId,
                                                 Engine* engine)
{
    // Holds for everyone, whatever his role or permissions, and for any room id, since nothing has
    // been looked up yet.
    if (inDiscussion)
        return denied(QStringLiteral("Creating issues in discussion is forbidden"));
    if (PermissionUtil::isGranted(
            PermissionUtil::effectiveRoomPermissions(requesterUserId, roomId, engine).canCreateIssues()))
        return granted();
    return denied();
}
