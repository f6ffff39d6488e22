/*
 * Decides whether the requester may have a message carried out. checkPermission switches on the
 * message type with cases generated from the route table; a case grants at once, asks the
 * administrator watcher, or calls one of the decide functions below, which choose a watcher and
 * the ids it is to judge. Watched and administrative grants then pass through
 * requireActiveRequester, while the Own rule stands on its decide function alone. The table names
 * the decide functions, so renaming one or changing its parameters must be matched there.
 */
#include "PermissionChecker.h"

#include <network_message_processor/impl/RequestRoutes.h>

#include <client_server_protocol/src/NetworkMessageClasses.h>

#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/TextMessageEngine.h>
#include <engine/UserEngine.h>
#include <engine/UserToRoomRelationEngine.h>

#include <permission_watchers/AddUserToPublicRoomPermissionWatcher.h>
#include <permission_watchers/AddUserToPublicRoomsPermissionWatcher.h>
#include <permission_watchers/AdminActionPermissionWatcher.h>
#include <permission_watchers/CanCallPermissionWatcher.h>
#include <permission_watchers/CanRenewWebApiAccessTokenPermissionWatcher.h>
#include <permission_watchers/CanSendNudgePermissionWatcher.h>
#include <permission_watchers/ClonePublicRoomPermissionWatcher.h>
#include <permission_watchers/CreateAttachmentForExistingTextMessagePermissionWatcher.h>
#include <permission_watchers/CreateAttachmentWithNewTextMessagePermissionWatcher.h>
#include <permission_watchers/CreatePrivateRoomPermissionWatcher.h>
#include <permission_watchers/CreatePublicRoomPermissionWatcher.h>
#include <permission_watchers/CreateTextMessagePermissionWatcher.h>
#include <permission_watchers/DeleteRoomPermissionWatcher.h>
#include <permission_watchers/DeleteTextMessagePermissionWatcher.h>
#include <permission_watchers/DownloadAttachmentPermissionWatcher.h>
#include <permission_watchers/ModeratePublicRoomPermissionWatcher.h>
#include <permission_watchers/MoveAttachmentToAnotherTextMessagePermissionWatcher.h>
#include <permission_watchers/PermissionUtil.h>
#include <permission_watchers/ReadRoomContentPermissionWatcher.h>
#include <permission_watchers/RemoveUserFromPublicRoomPermissionWatcher.h>
#include <permission_watchers/RenameOrDeleteAttachmentPermissionWatcher.h>
#include <permission_watchers/SearchUserPermissionWatcher.h>
#include <permission_watchers/SetIssuePropertyPermissionWatcher.h>
#include <permission_watchers/SetPublicRoomModeratorPermissionWatcher.h>
#include <permission_watchers/SetRoomPinnedOrArchivedOrMutedPermissionWatcher.h>
#include <permission_watchers/SetUserAdminRolePermissionWatcher.h>
#include <permission_watchers/SetUserPasswordPermissionWatcher.h>
#include <permission_watchers/SetUserStatusPermissionWatcher.h>
#include <permission_watchers/ShareScreenPermissionWatcher.h>
#include <permission_watchers/UpdateTextMessagePermissionWatcher.h>
#include <permission_watchers/UpdateUserProfilePermissionWatcher.h>
#include <permission_watchers/UploadAttachmentPermissionWatcher.h>

#include <persistent_data_entities/TextMessage.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserToRoomRelation.h>

#include <QDateTime>
#include <QDebug>

// The rules come from the route table (RequestRoutes.h). Types that reach other users' rooms or
// attachments are watched even where a client would expect no check (TextMessagePages, reactions,
// thumbnails, checksum progress, the end of a screen sharing, file information).

namespace network_message_processor_impl
{
namespace
{
using namespace client_server_protocol;

// A new message of the requester's own still counts as being written for this long: an attachment
// sent with it is decided as a new message's (the files may come before its text).
constexpr qint64 kNewTextMessageAttachmentWindowMillis = 15000;

// What every decide function needs besides the message. It is filled by position in
// checkPermission, so the order of the two fields matters.
struct Check
{
    qint64 requester;
    Engine* engine;

    // The verdict of one watcher, built without parent for this check alone.
    template <typename Watcher, typename... Args>
    Permission watcher(const Args&... args) const
    {
        // Requester and engine are appended last, so a watcher used here must take them as its
        // final constructor parameters. The watcher lives on the stack and is gone on return; only
        // its verdict leaves by value.
        const Watcher watcher(args..., requester, engine);
        return watcher.permission();
    }
};

// With auto the function serves several message classes: the generated case passes the concrete
// type, and any class with a fitting attachmentId() compiles. The other functions taking auto work
// in the same way.
Permission uploadAttachment(const Check& check, const auto& message)
{
    return check.watcher<UploadAttachmentPermissionWatcher>(message.attachmentId());
}

Permission downloadAttachment(const Check& check, const auto& message)
{
    return check.watcher<DownloadAttachmentPermissionWatcher>(message.attachmentId());
}

// All ids go to one watcher, which gives a single verdict for the whole request.
Permission downloadAttachments(const Check& check, const AttachmentsRequest& message)
{
    return check.watcher<DownloadAttachmentPermissionWatcher>(message.ids().values());
}

Permission readRoomContent(const Check& check, const auto& message)
{
    return check.watcher<ReadRoomContentPermissionWatcher>(message.roomId());
}

// A reaction changes a message of the room: its readers only.
Permission readMessageRoomContent(const Check& check, const SetTextMessageUserReactionRequest& message)
{
    // The request names only the text message, so the room to be judged is taken from the stored
    // message.
    const TextMessage textMessage =
        check.engine->textMessageEngine()->findTextMessageByTextMessageId(message.textMessageId());
    // Must come before roomId() is used: an unknown message is refused with a not-found text,
    // which the processor reports as NotFound rather than Denied.
    if (textMessage.isNull())
        return Permission(false, EngineErrorText::textMessageNotFound(message.textMessageId()));
    return check.watcher<ReadRoomContentPermissionWatcher>(textMessage.roomId());
}

Permission typingState(const Check& check, const TypingStateBroadcast& message)
{
    // The false is the in-discussion argument that createTextMessage works out from the parent id:
    // typing is judged as for a message outside a discussion.
    return check.watcher<CreateTextMessagePermissionWatcher>(message.roomId(), false);
}

Permission renameOrDeleteAttachment(const Check& check, const auto& message)
{
    return check.watcher<RenameOrDeleteAttachmentPermissionWatcher>(message.attachmentId());
}

Permission moveAttachment(const Check& check, const MoveAttachmentToAnotherTextMessageRequest& message)
{
    // Both ends count: the attachment to be moved and the message that is to receive it.
    return check.watcher<MoveAttachmentToAnotherTextMessagePermissionWatcher>(message.attachmentIdToBeMoved(),
                                                                              message.textMessageIdToMoveInto());
}

Permission deleteTextMessage(const Check& check, const DeleteTextMessageRequest& message)
{
    return check.watcher<DeleteTextMessagePermissionWatcher>(message.textMessageId());
}

Permission setIssueProperty(const Check& check, const auto& message)
{
    return check.watcher<SetIssuePropertyPermissionWatcher>(message.textMessageId());
}

Permission setTextMessageType(const Check& check, const SetTextMessageTypeRequest& message)
{
    // The wanted type is passed along so that the watcher can judge it; updateTextMessage below
    // uses the form without a type.
    return check.watcher<UpdateTextMessagePermissionWatcher>(message.textMessageId(), message.textMessageType());
}

Permission updateTextMessage(const Check& check, const SetMeetingDateTimeDurationRequest& message)
{
    return check.watcher<UpdateTextMessagePermissionWatcher>(message.textMessageId());
}

Permission setUserPassword(const Check& check, const SetUserPasswordRequest& message)
{
    return check.watcher<SetUserPasswordPermissionWatcher>(message.userId());
}

Permission updateUserProfile(const Check& check, const auto& message)
{
    return check.watcher<UpdateUserProfilePermissionWatcher>(message.userId());
}

Permission setUserAdminRole(const Check& check, const SetUserAdminRoleRequest& message)
{
    // The wanted value goes in as well, so giving and withdrawing the role can be judged
    // differently.
    return check.watcher<SetUserAdminRolePermissionWatcher>(message.userId(), message.isAdmin());
}

Permission setUserStatus(const Check& check, const SetUserStatusRequest& message)
{
    // The full set of statuses is passed next to the wanted one, so nothing is narrowed down here;
    // any limit comes from the watcher.
    return check.watcher<SetUserStatusPermissionWatcher>(message.userId(), UserStatus::allValues(),
                                                         message.userStatus());
}

Permission renewWebApiAccessToken(const Check& check, const RenewWebApiAccessTokenRequest& message)
{
    return check.watcher<CanRenewWebApiAccessTokenPermissionWatcher>(message.targetUserId());
}

// Nothing in the message matters, hence the unnamed parameter: requester and engine decide. It has
// to stay, because the generated case calls every decide function with two arguments.
Permission createPublicRoom(const Check& check, const CreatePublicRoomRequest&)
{
    return check.watcher<CreatePublicRoomPermissionWatcher>();
}

Permission createPrivateRoom(const Check& check, const CreatePrivateRoomRequest& message)
{
    return check.watcher<CreatePrivateRoomPermissionWatcher>(message.userId());
}

Permission clonePublicRoom(const Check& check, const ClonePublicRoomRequest& message)
{
    return check.watcher<ClonePublicRoomPermissionWatcher>(message.roomIdToBeCloned());
}

Permission deleteRoom(const Check& check, const auto& message)
{
    return check.watcher<DeleteRoomPermissionWatcher>(message.roomId());
}

// For SetPersonalRoomPermissionsRequest too the room decides, not the user whose permissions change.
Permission moderatePublicRoom(const Check& check, const auto& message)
{
    return check.watcher<ModeratePublicRoomPermissionWatcher>(message.roomId());
}

Permission setRoomPinnedOrArchivedOrMuted(const Check& check, const auto& message)
{
    return check.watcher<SetRoomPinnedOrArchivedOrMutedPermissionWatcher>(message.roomId());
}

Permission setPublicRoomModerator(const Check& check, const SetPublicRoomModeratorRequest& message)
{
    // Room, then target user, then the wanted state. The ids are plain numbers, so the compiler
    // would not notice if they were swapped.
    return check.watcher<SetPublicRoomModeratorPermissionWatcher>(message.roomId(), message.targetUserId(),
                                                                  message.isModerator());
}

Permission addUserToPublicRoom(const Check& check, const AddUserToPublicRoomRequest& message)
{
    // User before room, as in the other two functions that add or remove a member, whereas
    // setPublicRoomModerator puts the room first.
    return check.watcher<AddUserToPublicRoomPermissionWatcher>(message.userId(), message.roomId());
}

Permission addUserToPublicRooms(const Check& check, const AddUserToPublicRoomsRequest& message)
{
    // One Permission answers for the whole list of rooms; a mixed list is not split into granted
    // and refused ones.
    return check.watcher<AddUserToPublicRoomsPermissionWatcher>(message.userId(), message.roomIds());
}

Permission removeUserFromPublicRoom(const Check& check, const RemoveUserFromPublicRoomRequest& message)
{
    return check.watcher<RemoveUserFromPublicRoomPermissionWatcher>(message.userId(), message.roomId());
}

Permission searchUser(const Check& check, const SearchUserRequest&)
{
    return check.watcher<SearchUserPermissionWatcher>();
}

// The callee is rung and notified: he must be another member of the room.
Permission startCall(const Check& check, const StartCallRequest& message)
{
    // The caller's own right comes first, so a requester who may not call in this room is not told
    // whether the callee belongs to it.
    const Permission permission = check.watcher<CanCallPermissionWatcher>(message.roomId());
    if (!permission.isGranted)
        return permission;
    // Denied without a reason; the processor's log then shows "Not specified".
    if (message.calleeUserId() == check.requester)
        return Permission(false, QString());
    UserToRoomRelationEngine* relations = check.engine->userToRoomRelationEngine();
    // A null relation means that the callee is not in the room. The reason names the missing
    // relation.
    if (relations->findUserToRoomRelation(message.calleeUserId(), message.roomId()).isNull())
        return Permission(false, EngineErrorText::userToRoomRelationNotFound(message.calleeUserId(), message.roomId()));
    return permission;
}

Permission sendNudge(const Check& check, const SendNudgeRequest& message)
{
    return check.watcher<CanSendNudgePermissionWatcher>(message.roomId());
}

Permission shareScreen(const Check& check, const auto& message)
{
    return check.watcher<ShareScreenPermissionWatcher>(message.roomId());
}

// A message without text may carry only files: sending files must be allowed as well.
Permission createTextMessage(const Check& check, const CreateTextMessageRequest& message)
{
    // Only a positive parent id means a discussion: 42 gives true, 0 and -1 give false. Both
    // watchers below get the same flag.
    const bool inDiscussion = message.parentTextMessageId() > 0;
    // An extra hurdle, not a replacement: with empty text both watchers must grant, and a refusal
    // for files is returned before the second one is asked. With the text "hi" only the last check
    // runs.
    if (message.text().isEmpty()) {
        const Permission files =
            check.watcher<CreateAttachmentWithNewTextMessagePermissionWatcher>(message.roomId(), inDiscussion);
        if (!files.isGranted)
            return files;
    }
    return check.watcher<CreateTextMessagePermissionWatcher>(message.roomId(), inDiscussion,
                                                             message.textMessageType());
}

// A change of type is decided only when the type really changes.
Permission updateTextMessageWithType(const Check& check, const UpdateTextMessageRequest& message)
{
    // The stored message supplies the type to compare with, since the request carries a type even
    // when only the text is edited.
    const TextMessage stored =
        check.engine->textMessageEngine()->findTextMessageByTextMessageId(message.textMessageId());
    if (stored.isNull())
        return Permission(false, EngineErrorText::textMessageNotFound(message.textMessageId()));
    // Equal types use the form without a type, so someone who may edit the text is not refused
    // over a type that stays as it is.
    if (message.textMessageType() == stored.textMessageType())
        return check.watcher<UpdateTextMessagePermissionWatcher>(message.textMessageId());
    return check.watcher<UpdateTextMessagePermissionWatcher>(message.textMessageId(), message.textMessageType());
}

// The message is found as the handler finds it (-1: the requester's last one in the room). Only the
// requester's own message still being written (no text yet, or younger than the window) is decided
// as a new message; any other message needs the right to extend that existing message.
Permission createAttachment(const Check& check, const CreateAttachmentRequest& message)
{
    const TextMessage target = PermissionUtil::textMessageForNewAttachment(check.requester, message.roomId(),
                                                                           message.textMessageId(), check.engine);
    if (target.isNull())
        return Permission(false, EngineErrorText::textMessageNotFound(message.textMessageId()));
    // With text, the age decides: a message created 14999 ms ago still counts as being written,
    // one created 15000 ms ago does not. Without text, any age will do. Another user's message
    // never qualifies.
    const bool isBeingWritten =
        target.userId() == check.requester
        && (target.text().isEmpty()
            || QDateTime::currentMSecsSinceEpoch() - target.createdUtcMillis() < kNewTextMessageAttachmentWindowMillis);
    // Room and discussion flag come from the message that was found, not from the request, so the
    // check applies to where the attachment will really belong.
    if (isBeingWritten)
        return check.watcher<CreateAttachmentWithNewTextMessagePermissionWatcher>(target.roomId(),
                                                                                  target.isInDiscussion());
    return check.watcher<CreateAttachmentForExistingTextMessagePermissionWatcher>(target.textMessageId());
}

// The status plays no part: the administrator flag alone opens other users' sessions.
Permission ownOrAdministrator(const Check& check, const UserSessionInfosRequest& message)
{
    // Asking for one's own sessions is granted before any user lookup. For others the requester's
    // stored record is read, and a refusal carries no reason.
    if (message.userId() == check.requester || check.engine->userEngine()->findUserByUserId(check.requester).isAdmin())
        return Permission(true, QString());
    return Permission(false, QString());
}

// Granted watched and administrative requests need an Active requester.
Permission requireActiveRequester(const Check& check, const Permission& permission)
{
    // A refusal passes through unchanged, so the watcher's own reason reaches the log and the
    // client.
    if (!permission.isGranted)
        return permission;
    const User requester = check.engine->userEngine()->findUserByUserId(check.requester);
    // Tested before the status, so that a requester who no longer exists is reported as not found
    // and not as inactive.
    if (requester.isNull())
        return Permission(false, EngineErrorText::userNotFound(check.requester));
    if (requester.status() != UserStatus::Active)
        return Permission(false, QStringLiteral("UserStatus must be active."));
    return permission;
}
}

Permission PermissionChecker::checkPermission(const client_server_protocol::NetworkMessage& message) const
{
    const Check check{m_requesterId, m_engine};
    switch (message.type().value()) {
// Run for each row of the route table: it pastes the row's rule onto KORVEL_PERMISSION_ and so
// selects one of the macros below. gate and run are ignored here. A rule without a macro of its
// own does not compile.
#define KORVEL_PERMISSION_CASE(Message, gate, rule, decide, run) KORVEL_PERMISSION_##rule(Message, decide)
// Expands to nothing, so such a type has no case and is refused in the default branch if it ever
// gets here.
#define KORVEL_PERMISSION_Unchecked(Message, decide)
// Grants without looking at the requester, not even at the status.
#define KORVEL_PERMISSION_AlwaysGranted(Message, decide)                                           \
    case NetworkMessageType::Message:                                                              \
        return Permission(true, QString());
// The row's decide entry is ignored: the same watcher serves all rows with this rule.
#define KORVEL_PERMISSION_AdminOnly(Message, decide)                                               \
    case NetworkMessageType::Message:                                                              \
        return requireActiveRequester(check, check.watcher<AdminActionPermissionWatcher>());
// The cast holds because the enumerator and the message class share one name, so the case label
// fixes the concrete type. decide is evaluated first, as an argument; the status is looked at only
// for a grant.
#define KORVEL_PERMISSION_Watched(Message, decide)                                                 \
    case NetworkMessageType::Message:                                                              \
        return requireActiveRequester(check, decide(check, static_cast<const Message&>(message)));
// The same cast, but without requireActiveRequester: a requester whose status is not Active can
// still be granted.
#define KORVEL_PERMISSION_Own(Message, decide)                                                     \
    case NetworkMessageType::Message:                                                              \
        return decide(check, static_cast<const Message&>(message));
        // Becomes the list of cases. A type entered twice with checked rules would give a
        // duplicate case label and stop the build.
        KORVEL_REQUEST_ROUTES(KORVEL_PERMISSION_CASE)
#undef KORVEL_PERMISSION_CASE
    default:
        break;
    }
    // Reached by types that are not in the table and by Unchecked ones. The answer is a logged
    // refusal, so a type added without a rule stays closed until the table names one.
    const QString text = QStringLiteral("Unexpected NetworkMessage: ") + message.toString();
    qWarning() << text;
    return Permission(false, QStringLiteral("PermissionManager: ") + text);
}

// Reads the rule from the same table the switch is generated from, without requester or engine.
// Unexpected stands for a type without a route, which checkPermission refuses.
PermissionRule PermissionChecker::ruleOf(client_server_protocol::NetworkMessageType type)
{
    const RouteTraits* route = routeOf(type);
    return route ? route->rule : PermissionRule::Unexpected;
}

} // namespace network_message_processor_impl
