/*
 * Answers whether a requester may write to the upload of one attachment. The static decide()
 * follows a chain of records, from the attachment to its message to the room, and stops with a
 * specific reason where a link is missing. It then asks two separate questions: is the requester
 * entitled to this upload, and do his room permissions let him handle files.
 */
#include "UploadAttachmentPermissionWatcher.h"

#include <engine/AttachmentEngine.h>
#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/TextMessageEngine.h>
#include <permission_watchers/PermissionUtil.h>
#include <persistent_data_entities/Attachment.h>
#include <persistent_data_entities/TextMessage.h>

UploadAttachmentPermissionWatcher::UploadAttachmentPermissionWatcher(qint64 attachmentId, qint64 requesterUserId,
                                                                     Engine* engine, QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_attachmentId(attachmentId)
{
    updatePermission();
}

PermissionWatcher* UploadAttachmentPermissionWatcher::clone(QObject* parent) const
{
    return new UploadAttachmentPermissionWatcher(m_attachmentId, m_requesterUserId, m_engine, parent);
}

Permission UploadAttachmentPermissionWatcher::determinePermission() const
{
    return decide(m_attachmentId, m_requesterUserId, m_engine);
}

Permission UploadAttachmentPermissionWatcher::decide(qint64 attachmentId, qint64 requesterUserId, Engine* engine)
{
    const Attachment attachment = engine->attachmentEngine()->findAttachmentByAttachmentId(attachmentId);
    if (attachment.isNull())
        return denied(EngineErrorText::attachmentNotFound(attachmentId));
    const TextMessage message = engine->textMessageEngine()->findTextMessageByTextMessageId(attachment.textMessageId());
    if (message.isNull())
        return denied(EngineErrorText::textMessageNotFound(attachment.textMessageId()));
    // Being author, administrator or moderator gets past this test and no further; the permissions
    // below are still required of all three.
    if (message.userId() != requesterUserId && !isActiveAdmin(requesterUserId, engine) &&
        !isRoomModerator(requesterUserId, message.roomId(), engine))
        return denied(QStringLiteral("The requester user is not the owner of this attachment"));
    // The room is taken from the attachment, while the moderator test above uses the room of the
    // message. The two records have to name the same room for both tests to be about one place.
    const RoomPermissions permissions =
        PermissionUtil::effectiveRoomPermissions(requesterUserId, attachment.roomId(), engine);
    // Either permission is enough, each asked for the thread the message is in.
    if (PermissionUtil::isGranted(permissions.canAttachOrDeleteFilesInOwnTextMessages(message.isInDiscussion())) ||
        PermissionUtil::isGranted(permissions.canSendFilesIntoRoom(message.isInDiscussion())))
        return granted();
    return denied();
}
