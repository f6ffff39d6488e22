// The text message watchers: writing, changing and deleting messages, issue properties, issues and
// meetings, and reading a room's content.

#include <permission_watchers/CreateIssuesPermissionWatcher.h>
#include <permission_watchers/CreateMeetingsPermissionWatcher.h>
#include <permission_watchers/CreateTextMessagePermissionWatcher.h>
#include <permission_watchers/DeleteTextMessagePermissionWatcher.h>
#include <permission_watchers/PermissionLookup.h>
#include <permission_watchers/PermissionUtil.h>
#include <permission_watchers/ReadRoomContentPermissionWatcher.h>
#include <permission_watchers/SetIssuePropertyPermissionWatcher.h>
#include <permission_watchers/UpdateTextMessagePermissionWatcher.h>

namespace
{
// Issues and meetings may be created only where the message goes; other types need nothing more.
Permission decideNewType(TextMessageType type, qint64 roomId, bool inDiscussion, qint64 requesterUserId,
                         Engine* engine)
{
    // An issue has to pass the rule for new issues in this room and thread, and a denial from
    // there goes back to the caller with its reason.
    if (type == TextMessageType::Issue)
        return CreateIssuesPermissionWatcher::decide(roomId, inDiscussion, requesterUserId, engine);
    if (type == TextMessageType::Meeting)
        return CreateMeetingsPermissionWatcher::decide(roomId, inDiscussion, requesterUserId, engine);
    // This grant says only that the type is no obstacle; the callers still test the right to send
    // or to edit.
    return Permission(true, QString());
}

// Never in a discussion (`discussionReason`), else by the one effective room permission.
Permission decideOutsideDiscussion(bool inDiscussion, const QString& discussionReason,
                                   const PermissionState& (RoomPermissions::*permission)() const, qint64 roomId,
                                   qint64 requesterUserId, Engine* engine)
{
    // Tested before the permissions are computed, so a user who holds the room permission is
    // refused in a discussion too, and is told why.
    if (inDiscussion)
        return Permission(false, discussionReason);
    const RoomPermissions effective = PermissionUtil::effectiveRoomPermissions(requesterUserId, roomId, engine);
    // The getter arrives as a member function pointer: with &RoomPermissions::canCreateIssues this
    // line evaluates effective.canCreateIssues(). A refusal at this point has an empty reason,
    // unlike the one for discussions.
    return Permission(PermissionUtil::isGranted((effective.*permission)()), QString());
}
}

// Two hurdles must both be passed: the type, then the right to send in the same thread. An issue
// in the main thread thus needs canCreateIssues and also canSendTextMessages(false).
Permission CreateTextMessagePermissionWatcher::decide(qint64 roomId, bool inDiscussion, TextMessageType textMessageType,
                                                      qint64 requesterUserId, Engine* engine)
{
    const Permission type = decideNewType(textMessageType, roomId, inDiscussion, requesterUserId, engine);
    if (!type.isGranted)
        return type;
    if (PermissionUtil::isGranted(PermissionUtil::effectiveRoomPermissions(requesterUserId, roomId, engine)
                                      .canSendTextMessages(inDiscussion)))
        return granted();
    return denied();
}

Permission UpdateTextMessagePermissionWatcher::decide(qint64 textMessageId,
                                                      std::optional<TextMessageType> newTextMessageType,
                                                      qint64 requesterUserId, Engine* engine)
{
    // The lookup object both fetches the records and words the denial, so a find that fails is
    // answered with its denial().
    PermissionLookup records(requesterUserId, engine);
    if (!records.findTextMessage(textMessageId))
        return records.denial();
    const TextMessage& message = records.textMessage();
    if (newTextMessageType) {
        // Runs before any role is tested, so an administrator is refused as well when he asks for
        // the type the message already has.
        if (*newTextMessageType == message.textMessageType())
            return denied(QStringLiteral("Text message is already has the same text message type"));
        // Room and thread come from the stored message, not from the caller. Turning a discussion
        // reply into an issue is therefore refused exactly as creating an issue there would be.
        const Permission type =
            decideNewType(*newTextMessageType, message.roomId(), message.isInDiscussion(), requesterUserId, engine);
        if (!type.isGranted)
            return type;
    }
    return decideForMessage(message, requesterUserId, engine);
}

// Works on a message already found, which lets updating, deleting and setting issue properties
// share one rule without another lookup. It knows nothing of a type change; that must be settled
// before the call.
Permission UpdateTextMessagePermissionWatcher::decideForMessage(const TextMessage& textMessage, qint64 requesterUserId,
                                                                Engine* engine)
{
    if (isActiveAdmin(requesterUserId, engine) || isRoomModerator(requesterUserId, textMessage.roomId(), engine))
        return granted();
    if (textMessage.userId() != requesterUserId)
        return denied(QStringLiteral("Requester is not the owner of this text message"));
    // The thread of the message selects which permission counts, so an author may be able to edit
    // in the main thread and not in a discussion, or the reverse.
    if (PermissionUtil::isGranted(
            PermissionUtil::effectiveRoomPermissions(requesterUserId, textMessage.roomId(), engine)
                .canEditOrDeleteOwnTextMessages(textMessage.isInDiscussion())))
        return granted();
    return denied();
}

Permission DeleteTextMessagePermissionWatcher::decide(qint64 textMessageId, qint64 requesterUserId, Engine* engine)
{
    PermissionLookup records(requesterUserId, engine);
    if (!records.findTextMessage(textMessageId))
        return records.denial();
    // Deleting follows the rule for editing, so a change to decideForMessage() changes who may
    // delete too.
    return UpdateTextMessagePermissionWatcher::decideForMessage(records.textMessage(), requesterUserId, engine);
}

Permission SetIssuePropertyPermissionWatcher::decide(qint64 textMessageId, qint64 requesterUserId, Engine* engine)
{
    PermissionLookup records(requesterUserId, engine);
    // The message must be found first, because its room id is needed for the membership.
    // Evaluation stops at the first find that fails, and denial() then answers for it. An
    // administrator has to pass these finds as well, since roles are tested only below.
    if (!records.findTextMessage(textMessageId) || !records.findRequester() ||
        !records.findMembership(records.textMessage().roomId()))
        return records.denial();
    const TextMessage& message = records.textMessage();
    // Only a grant is used here; the reason of a denial is dropped because other grounds may still
    // allow the change.
    if (UpdateTextMessagePermissionWatcher::decideForMessage(message, requesterUserId, engine).isGranted)
        return granted();
    // The grounds below concern issues alone, so for another type a requester who may not edit the
    // message ends here.
    if (message.textMessageType() != TextMessageType::Issue)
        return denied(QStringLiteral("Issue expected"));
    // Being author or assignee is enough, whatever the edit permission said above. With author 4
    // and assignees {3}, requesters 3 and 4 are granted here, while requester 5 goes on to the
    // room permission.
    if (message.userId() == requesterUserId || message.properties().issueAssignees().contains(requesterUserId))
        return granted();
    if (PermissionUtil::isGranted(PermissionUtil::effectiveRoomPermissions(requesterUserId, message.roomId(), engine)
                                      .canChangePropertiesOfUnrelatedIssues()))
        return granted();
    return denied();
}

Permission CreateIssuesPermissionWatcher::decide(qint64 roomId, bool inDiscussion, qint64 requesterUserId,
                                                 Engine* engine)
{
    return decideOutsideDiscussion(inDiscussion, QStringLiteral("Creating issues in discussion is forbidden"),
                                   &RoomPermissions::canCreateIssues, roomId, requesterUserId, engine);
}

Permission CreateMeetingsPermissionWatcher::decide(qint64 roomId, bool inDiscussion, qint64 requesterUserId,
                                                   Engine* engine)
{
    return decideOutsideDiscussion(inDiscussion, QStringLiteral("Creating meetings in discussion is forbidden"),
                                   &RoomPermissions::canCreateMeetings, roomId, requesterUserId, engine);
}

Permission ReadRoomContentPermissionWatcher::decide(qint64 roomId, qint64 requesterUserId, Engine* engine)
{
    // Membership is the sole ground in this method; it asks for no effective permission, so
    // restricting a member's room permissions doesn't stop him reading.
    PermissionLookup records(requesterUserId, engine);
    if (!records.findMembership(roomId))
        return records.denial();
    return granted();
}
