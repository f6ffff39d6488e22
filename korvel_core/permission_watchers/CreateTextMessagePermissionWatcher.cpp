/*
 * Answers whether a user may write a new message into a room, depending on the message type. For
 * issues and meetings the static decide() first asks the watcher of that kind, and then applies
 * the sending permission that every type needs. A watcher object stores room, discussion flag and
 * type, so clone() and determinePermission() ask about the same message.
 */
#include "CreateTextMessagePermissionWatcher.h"

#include <permission_watchers/CreateIssuesPermissionWatcher.h>
#include <permission_watchers/CreateMeetingsPermissionWatcher.h>
#include <permission_watchers/PermissionUtil.h>

// Delegates to the full constructor, which already calls updatePermission(), so the body stays
// empty.
CreateTextMessagePermissionWatcher::CreateTextMessagePermissionWatcher(qint64 roomId, bool inDiscussion,
                                                                       qint64 requesterUserId, Engine* engine,
                                                                       QObject* parent)
    : CreateTextMessagePermissionWatcher(roomId, inDiscussion, TextMessageType::Regular, requesterUserId, engine,
                                         parent)
{}

CreateTextMessagePermissionWatcher::CreateTextMessagePermissionWatcher(qint64 roomId, bool inDiscussion,
                                                                       TextMessageType textMessageType,
                                                                       qint64 requesterUserId, Engine* engine,
                                                                       QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_roomId(roomId)
    , m_inDiscussion(inDiscussion)
    , m_textMessageType(textMessageType)
{
    updatePermission();
}

PermissionWatcher* CreateTextMessagePermissionWatcher::clone(QObject* parent) const
{
    return new CreateTextMessagePermissionWatcher(m_roomId, m_inDiscussion, m_textMessageType, m_requesterUserId,
                                                  m_engine, parent);
}

Permission CreateTextMessagePermissionWatcher::determinePermission() const
{
    return decide(m_roomId, m_inDiscussion, m_textMessageType, m_requesterUserId, m_engine);
}

Permission CreateTextMessagePermissionWatcher::decide(qint64 roomId, bool inDiscussion, TextMessageType textMessageType,
                                                      qint64 requesterUserId, Engine* engine)
{
    // These branches can only refuse. A granted issue or meeting still goes on to the sending
    // permission, and other types go there directly.
    if (textMessageType == TextMessageType::Issue) {
        const Permission issues = CreateIssuesPermissionWatcher::decide(roomId, inDiscussion, requesterUserId, engine);
        // Returned as it is, to keep the specific reason. An issue in a discussion, for example,
        // ends here with the text that this is forbidden, and canSendTextMessages is not read.
        if (!issues.isGranted)
            return issues;
    } else if (textMessageType == TextMessageType::Meeting) {
        const Permission meetings =
            CreateMeetingsPermissionWatcher::decide(roomId, inDiscussion, requesterUserId, engine);
        if (!meetings.isGranted)
            return meetings;
    }
    // An issue in the main thread therefore needs two permissions: canCreateIssues, and
    // canSendTextMessages with false for the discussion flag.
    if (PermissionUtil::isGranted(PermissionUtil::effectiveRoomPermissions(requesterUserId, roomId, engine)
                                      .canSendTextMessages(inDiscussion)))
        return granted();
    return denied();
}
