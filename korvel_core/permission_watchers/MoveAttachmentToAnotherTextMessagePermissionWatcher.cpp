/*
 * Joins two other watchers' static decisions into one verdict, without building either watcher
 * object. Both see the engine's current data for the same requester, one for the attachment and
 * one for the target message. The held verdict is recomputed by the base class on engine events,
 * so a change on either side can alter it.
 */
#include "MoveAttachmentToAnotherTextMessagePermissionWatcher.h"

#include <permission_watchers/CreateAttachmentForExistingTextMessagePermissionWatcher.h>
#include <permission_watchers/RenameOrDeleteAttachmentPermissionWatcher.h>

MoveAttachmentToAnotherTextMessagePermissionWatcher::MoveAttachmentToAnotherTextMessagePermissionWatcher(
    qint64 attachmentId, qint64 textMessageId, qint64 requesterUserId, Engine* engine, QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_attachmentId(attachmentId)
    , m_textMessageId(textMessageId)
{
    updatePermission();
}

PermissionWatcher* MoveAttachmentToAnotherTextMessagePermissionWatcher::clone(QObject* parent) const
{
    return new MoveAttachmentToAnotherTextMessagePermissionWatcher(m_attachmentId, m_textMessageId, m_requesterUserId,
                                                                   m_engine, parent);
}

Permission MoveAttachmentToAnotherTextMessagePermissionWatcher::determinePermission() const
{
    return decide(m_attachmentId, m_textMessageId, m_requesterUserId, m_engine);
}

Permission MoveAttachmentToAnotherTextMessagePermissionWatcher::decide(qint64 attachmentId, qint64 textMessageId,
                                                                       qint64 requesterUserId, Engine* engine)
{
    // The attachment is judged first, and the target message is not examined when that fails. Only
    // the flags are read, so the denial below has an empty reason whichever side refused.
    if (RenameOrDeleteAttachmentPermissionWatcher::decide(attachmentId, requesterUserId, engine).isGranted &&
        CreateAttachmentForExistingTextMessagePermissionWatcher::decide(textMessageId, requesterUserId, engine)
            .isGranted)
        return granted();
    return denied();
}
