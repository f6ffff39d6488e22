/*
 * Judges whether a requester may rename or delete an attachment, going from the attachment to its
 * text message and from there to the room and author. Administrators and room moderators pass
 * first, then the author is held to his effective room permissions. The watcher object stores only
 * the attachment id and looks the records up again for each determination.
 */
#include "RenameOrDeleteAttachmentPermissionWatcher.h"

#include <engine/AttachmentEngine.h>
#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/TextMessageEngine.h>
#include <permission_watchers/PermissionUtil.h>
#include <persistent_data_entities/Attachment.h>
#include <persistent_data_entities/TextMessage.h>

RenameOrDeleteAttachmentPermissionWatcher::RenameOrDeleteAttachmentPermissionWatcher(qint64 attachmentId,
                                                                                     qint64 requesterUserId,
                                                                                     Engine* engine, QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_attachmentId(attachmentId)
{
    updatePermission();
}

PermissionWatcher* RenameOrDeleteAttachmentPermissionWatcher::clone(QObject* parent) const
{
    return new RenameOrDeleteAttachmentPermissionWatcher(m_attachmentId, m_requesterUserId, m_engine, parent);
}

Permission RenameOrDeleteAttachmentPermissionWatcher::determinePermission() const
{
    return decide(m_attachmentId, m_requesterUserId, m_engine);
}

Permission RenameOrDeleteAttachmentPermissionWatcher::decide(qint64 attachmentId, qint64 requesterUserId,
                                                             Engine* engine)
{
    const Attachment attachment = engine->attachmentEngine()->findAttachmentByAttachmentId(attachmentId);
    if (attachment.isNull())
        return denied(EngineErrorText::attachmentNotFound(attachmentId));
    // The author is read from the message, so an attachment whose message cannot be found is
    // refused even for an administrator.
    const TextMessage message = engine->textMessageEngine()->findTextMessageByTextMessageId(attachment.textMessageId());
    if (message.isNull())
        return denied(EngineErrorText::textMessageNotFound(attachment.textMessageId()));
    if (isActiveAdmin(requesterUserId, engine) || isRoomModerator(requesterUserId, message.roomId(), engine))
        return granted();
    // Filters out everyone but the author before the permission lookup, so the setting below never
    // extends to other people's attachments.
    if (message.userId() != requesterUserId)
        return denied(QStringLiteral("The requester user is not the owner of this attachment"));
    // isInDiscussion() selects which variant of the setting applies, so the same author may be
    // allowed in one place and refused in the other.
    if (PermissionUtil::isGranted(PermissionUtil::effectiveRoomPermissions(requesterUserId, attachment.roomId(), engine)
                                      .canAttachOrDeleteFilesInOwnTextMessages(message.isInDiscussion())))
        return granted();
    return denied();
}
