// The attachment watchers: files with a new or an existing message, uploads, downloads, renaming,
// deleting and moving.

#include <permission_watchers/CreateAttachmentForExistingTextMessagePermissionWatcher.h>
#include <permission_watchers/CreateAttachmentWithNewTextMessagePermissionWatcher.h>
#include <permission_watchers/DownloadAttachmentPermissionWatcher.h>
#include <permission_watchers/MoveAttachmentToAnotherTextMessagePermissionWatcher.h>
#include <permission_watchers/PermissionLookup.h>
#include <permission_watchers/PermissionUtil.h>
#include <permission_watchers/RenameOrDeleteAttachmentPermissionWatcher.h>
#include <permission_watchers/UpdateTextMessagePermissionWatcher.h>
#include <permission_watchers/UploadAttachmentPermissionWatcher.h>

namespace
{
// Selects what the id passed to decideFileChange() refers to, which records are looked up and
// which reason a denial carries.
enum class FileChange
{
    AttachToMessage,
    RenameOrDeleteAttachment,
};

// An Active administrator or the moderator of the message's room may; its author only within his
// effective canAttachOrDeleteFilesInOwnTextMessages there, and to attach, only while he may change
// the message itself. `id` is the message's, or the attachment's, as `change` says.
Permission decideFileChange(FileChange change, qint64 id, qint64 requesterUserId, Engine* engine)
{
    const bool attach = change == FileChange::AttachToMessage;
    // Looks up the records step by step. The order in each chain matters: the room is known only
    // once the message is found, and the message only once the attachment is found.
    PermissionLookup records(requesterUserId, engine);
    const bool found = attach ? records.findTextMessage(id) && records.findMembership(records.textMessage().roomId())
                              : records.findAttachment(id) &&
                                    records.findTextMessage(records.attachment().textMessageId());
    // To attach, a failed membership lookup ends here, before the administrator check, so an
    // administrator is denied as well. Renaming and deleting make no membership lookup.
    if (!found)
        return records.denial();
    const TextMessage& message = records.textMessage();
    // Returns before the author and the room permission are checked, so neither limits
    // administrators and moderators.
    if (PermissionWatcher::isActiveAdmin(requesterUserId, engine) ||
        PermissionWatcher::isRoomModerator(requesterUserId, message.roomId(), engine))
        return Permission(true, QString());
    // For both changes the author of the message is what counts, even though the second text
    // speaks of the attachment.
    if (message.userId() != requesterUserId)
        return Permission(false, attach ? QStringLiteral("Requester is not the owner of this text message")
                                        : QStringLiteral("The requester user is not the owner of this attachment"));
    // The reason of the update decision is replaced by this text, so the requester learns why
    // attaching depends on it.
    if (attach && !UpdateTextMessagePermissionWatcher::decideForMessage(message, requesterUserId, engine).isGranted)
        return Permission(false, QStringLiteral("Since there is no permission to update a text message, there is no "
                                                "permission to add an attachment to it."));
    const qint64 roomId = attach ? message.roomId() : records.attachment().roomId();
    const RoomPermissions effective = PermissionUtil::effectiveRoomPermissions(requesterUserId, roomId, engine);
    // The reason stays empty whether this grants or denies. The message's own discussion flag
    // selects which variant of the permission applies.
    return Permission(
        PermissionUtil::isGranted(effective.canAttachOrDeleteFilesInOwnTextMessages(message.isInDiscussion())),
        QString());
}
}

// The message does not exist yet, so the caller states whether it goes into the discussion. This
// method has no branch of its own for administrators or moderators: membership and the effective
// permission decide.
Permission CreateAttachmentWithNewTextMessagePermissionWatcher::decide(qint64 roomId, bool inDiscussion,
                                                                       qint64 requesterUserId, Engine* engine)
{
    PermissionLookup records(requesterUserId, engine);
    if (!records.findMembership(roomId))
        return records.denial();
    if (PermissionUtil::isGranted(PermissionUtil::effectiveRoomPermissions(requesterUserId, roomId, engine)
                                      .canSendFilesIntoRoom(inDiscussion)))
        return granted();
    return denied();
}

Permission CreateAttachmentForExistingTextMessagePermissionWatcher::decide(qint64 textMessageId, qint64 requesterUserId,
                                                                           Engine* engine)
{
    return decideFileChange(FileChange::AttachToMessage, textMessageId, requesterUserId, engine);
}

Permission UploadAttachmentPermissionWatcher::decide(qint64 attachmentId, qint64 requesterUserId, Engine* engine)
{
    PermissionLookup records(requesterUserId, engine);
    if (!records.findAttachment(attachmentId) || !records.findTextMessage(records.attachment().textMessageId()))
        return records.denial();
    const TextMessage& message = records.textMessage();
    // Being the author, an administrator or the room's moderator only gets past this check; the
    // permissions below still apply to all three.
    if (message.userId() != requesterUserId && !isActiveAdmin(requesterUserId, engine) &&
        !isRoomModerator(requesterUserId, message.roomId(), engine))
        return denied(QStringLiteral("The requester user is not the owner of this attachment"));
    const RoomPermissions permissions =
        PermissionUtil::effectiveRoomPermissions(requesterUserId, records.attachment().roomId(), engine);
    // Either permission is enough. The first is the one read when attaching to an existing
    // message, the second the one read when sending files with a new message.
    if (PermissionUtil::isGranted(permissions.canAttachOrDeleteFilesInOwnTextMessages(message.isInDiscussion())) ||
        PermissionUtil::isGranted(permissions.canSendFilesIntoRoom(message.isInDiscussion())))
        return granted();
    return denied();
}

Permission DownloadAttachmentPermissionWatcher::decide(const QList<qint64>& attachmentIds, qint64 requesterUserId,
                                                       Engine* engine)
{
    PermissionLookup records(requesterUserId, engine);
    // Each attachment is checked against the room it belongs to, so the list may span several
    // rooms. The first failed lookup denies the whole list, and an empty list is granted.
    for (const qint64 attachmentId : attachmentIds) {
        if (!records.findAttachment(attachmentId) || !records.findMembership(records.attachment().roomId()))
            return records.denial();
    }
    return granted();
}

Permission RenameOrDeleteAttachmentPermissionWatcher::decide(qint64 attachmentId, qint64 requesterUserId,
                                                             Engine* engine)
{
    return decideFileChange(FileChange::RenameOrDeleteAttachment, attachmentId, requesterUserId, engine);
}

// Moving counts as removing the file from its present message and attaching it to another, so both
// rights are needed. A user who may delete the file but may not change the target message is
// denied. The reasons of the two decisions are dropped.
Permission MoveAttachmentToAnotherTextMessagePermissionWatcher::decide(qint64 attachmentId, qint64 textMessageId,
                                                                       qint64 requesterUserId, Engine* engine)
{
    if (RenameOrDeleteAttachmentPermissionWatcher::decide(attachmentId, requesterUserId, engine).isGranted &&
        CreateAttachmentForExistingTextMessagePermissionWatcher::decide(textMessageId, requesterUserId, engine)
            .isGranted)
        return granted();
    return denied();
}
