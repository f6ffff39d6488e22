#include "PermissionChecker.h"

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

// The table. Types that reach other users' rooms or attachments are watched even where a client
// would expect no check (TextMessagePages, reactions, thumbnails, checksum progress, the end of a
// screen sharing, file information).
#define KORVEL_ALWAYS_GRANTED_TYPES(X)                                                             \
    X(SetUserSessionSettingsRequest)                                                               \
    X(PresenceStatusesRequest)                                                                     \
    X(UserPicturesChecksumRequest)                                                                 \
    X(UserPictureRequest)                                                                          \
    X(CameraSnapshotBroadcast)                                                                     \
    X(TextMessageSummaryChecksumsRequest)                                                          \
    X(TextMessageIdToLastModifiedRequest)                                                          \
    X(AttachmentSummaryChecksumsRequest)                                                           \
    X(AttachmentIdToLastModifiedRequest)                                                           \
    X(UsersToRoomsChartRequest)                                                                    \
    X(RoomsByRoomIdsRequest)                                                                       \
    X(UsersByUserIdsRequest)                                                                       \
    X(TextMessagesRequest)                                                                         \
    X(UserIntercomSummariesRequest)                                                                \
    X(PingScoresRequest)                                                                           \
    X(PingTimesRequest)                                                                            \
    X(LogoutRequest)                                                                               \
    X(TransmitSvcVideoFrameRequest)                                                                \
    X(SvcVideoFrameEventConfirmationCommand)                                                       \
    X(RemoteUserInputEvent)                                                                        \
    X(UserThumbnailsRequest)                                                                       \
    X(IsUserNameAvailableRequest)                                                                  \
    X(EndCallRequest)                                                                              \
    X(AcceptCallRequest)                                                                           \
    X(SetVoIPDeviceTokenRequest)                                                                   \
    X(SetTextMessagesReadTimestampsRequest)                                                        \
    X(SetPushNotificationEncryptionKeyRequest)                                                     \
    X(BasicGlobalPermissionsRequest)                                                               \
    X(SendInviteRequest)                                                                           \
    X(AcceptInviteRequest)                                                                         \
    X(DeclineInviteRequest)                                                                        \
    X(SetRemoteControlEnabledRequest)                                                              \
    X(SetIdleStateRequest)                                                                         \
    X(SetPresenceStatusRequest)                                                                    \
    X(SetUserIntercomSummaryRequest)                                                               \
    X(DeleteUserSessionRequest)                                                                    \
    X(BasicPublicRoomPermissionsRequest)                                                           \
    X(BasicPrivateRoomPermissionsRequest)                                                          \
    X(KeyFrameForScreenSharingRequiredRequest)

#define KORVEL_ADMIN_ONLY_TYPES(X)                                                                 \
    X(CreateUserRequest)                                                                           \
    X(SetUserNameRequest)                                                                          \
    X(ServerHealthRequest)                                                                         \
    X(SimulateServerCrashRequest)                                                                  \
    X(SetBasicGlobalPermissionsRequest)                                                            \
    X(ServerCrashReportsRequest)                                                                   \
    X(DeleteServerCrashReportsRequest)                                                             \
    X(SetBasicPublicRoomPermissionsRequest)                                                        \
    X(SetPersonalGlobalPermissionsRequest)                                                         \
    X(ForceUserToChangeItsPasswordRequest)                                                         \
    X(SetBasicPrivateRoomPermissionsRequest)                                                       \
    X(DirectoryServerOptionsRequest)                                                               \
    X(SetDirectoryServerOptionsRequest)                                                            \
    X(ServerSslOptionsRequest)                                                                     \
    X(SetServerSslOptionsRequest)                                                                  \
    X(PushNotificationOptionsRequest)                                                              \
    X(SetPushNotificationOptionsRequest)                                                           \
    X(TestPushNotificationRequest)                                                                 \
    X(SmtpServerOptionsRequest)                                                                    \
    X(SetSmtpServerOptionsRequest)                                                                 \
    X(SendTestEmailRequest)                                                                        \
    X(UserSelfRegistrationOptionsRequest)                                                          \
    X(SetUserSelfRegistrationOptionsRequest)                                                       \
    X(BroadcastTextMessageRequest)                                                                 \
    X(ImportUsersRequest)

// (type, rule): the rule is a function of the check and the message read as its class.
#define KORVEL_WATCHED_TYPES(X)                                                                    \
    X(AppendAttachmentChunkRequest, uploadAttachment)                                              \
    X(UpdateAttachmentStateRequest, uploadAttachment)                                              \
    X(SetAttachmentFileChecksumRequest, uploadAttachment)                                          \
    X(SetAttachmentThumbnailRequest, uploadAttachment)                                             \
    X(AttachmentChecksumCalculationProgressBroadcast, uploadAttachment)                            \
    X(AttachmentChunkRequest, downloadAttachment)                                                  \
    X(AttachmentThumbnailRequest, downloadAttachment)                                              \
    X(AttachmentFileInfoRequest, downloadAttachment)                                               \
    X(AttachmentsRequest, downloadAttachments)                                                     \
    X(AttachmentPagesRequest, readRoomContent)                                                     \
    X(LatestTextMessagesInRoomRequest, readRoomContent)                                            \
    X(TextMessagesInRoomRequest, readRoomContent)                                                  \
    X(TextMessagePagesRequest, readRoomContent)                                                    \
    X(SetTextMessageUserReactionRequest, readMessageRoomContent)                                   \
    X(TypingStateBroadcast, typingState)                                                           \
    X(RenameAttachmentRequest, renameOrDeleteAttachment)                                           \
    X(DeleteAttachmentRequest, renameOrDeleteAttachment)                                           \
    X(MoveAttachmentToAnotherTextMessageRequest, moveAttachment)                                   \
    X(DeleteTextMessageRequest, deleteTextMessage)                                                 \
    X(SetIssueAssigneesRequest, setIssueProperty)                                                  \
    X(SetTextMessagePriorityRequest, setIssueProperty)                                             \
    X(SetIssueTypeRequest, setIssueProperty)                                                       \
    X(SetIssueStatusRequest, setIssueProperty)                                                     \
    X(SetTextMessageTypeRequest, setTextMessageType)                                               \
    X(SetMeetingDateTimeDurationRequest, updateTextMessage)                                        \
    X(SetUserPasswordRequest, setUserPassword)                                                     \
    X(SetUserProfileFieldsRequest, updateUserProfile)                                              \
    X(SetUserPictureRequest, updateUserProfile)                                                    \
    X(SetUserAdminRoleRequest, setUserAdminRole)                                                   \
    X(SetUserStatusRequest, setUserStatus)                                                         \
    X(RenewWebApiAccessTokenRequest, renewWebApiAccessToken)                                       \
    X(CreatePublicRoomRequest, createPublicRoom)                                                   \
    X(CreatePrivateRoomRequest, createPrivateRoom)                                                 \
    X(ClonePublicRoomRequest, clonePublicRoom)                                                     \
    X(DeleteRoomRequest, deleteRoom)                                                               \
    X(ClearChatHistoryRequest, deleteRoom)                                                         \
    X(RenamePublicRoomRequest, moderatePublicRoom)                                                 \
    X(SetSpecificRoomPermissionsRequest, moderatePublicRoom)                                       \
    X(SetPersonalRoomPermissionsRequest, moderatePublicRoom)                                       \
    X(SetAutoAddNewUsersToRoomRequest, moderatePublicRoom)                                         \
    X(SetCanUsersSelfAddToRoomRequest, moderatePublicRoom)                                         \
    X(SetCanUsersSelfRemoveFromRoomRequest, moderatePublicRoom)                                    \
    X(SetRoomArchivedRequest, setRoomPinnedOrArchivedOrMuted)                                      \
    X(SetRoomPinnedRequest, setRoomPinnedOrArchivedOrMuted)                                        \
    X(SetRoomNotificationsMutedRequest, setRoomPinnedOrArchivedOrMuted)                            \
    X(SetPublicRoomModeratorRequest, setPublicRoomModerator)                                       \
    X(AddUserToPublicRoomRequest, addUserToPublicRoom)                                             \
    X(AddUserToPublicRoomsRequest, addUserToPublicRooms)                                           \
    X(RemoveUserFromPublicRoomRequest, removeUserFromPublicRoom)                                   \
    X(SearchUserRequest, searchUser)                                                               \
    X(StartCallRequest, startCall)                                                                 \
    X(SendNudgeRequest, sendNudge)                                                                 \
    X(SendScreenVideoFrameRequest, shareScreen)                                                    \
    X(NotifyScreenSharingFinishedCommand, shareScreen)                                             \
    X(CreateTextMessageRequest, createTextMessage)                                                 \
    X(UpdateTextMessageRequest, updateTextMessageWithType)                                         \
    X(CreateAttachmentRequest, createAttachment)

namespace network_message_processor_impl
{
namespace
{
using namespace client_server_protocol;

// A new message of the requester's own still counts as being written for this long: an attachment
// sent with it is decided as a new message's (the files may come before its text).
constexpr qint64 kNewTextMessageAttachmentWindowMillis = 15000;

struct Check
{
    qint64 requester;
    Engine* engine;

    // The verdict of one watcher, built without parent for this check alone.
    template <typename Watcher, typename... Args>
    Permission watcher(const Args&... args) const
    {
        const Watcher watcher(args..., requester, engine);
        return watcher.permission();
    }
};

Permission uploadAttachment(const Check& check, const auto& message)
{
    return check.watcher<UploadAttachmentPermissionWatcher>(message.attachmentId());
}

Permission downloadAttachment(const Check& check, const auto& message)
{
    return check.watcher<DownloadAttachmentPermissionWatcher>(message.attachmentId());
}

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
    const TextMessage textMessage =
        check.engine->textMessageEngine()->findTextMessageByTextMessageId(message.textMessageId());
    if (textMessage.isNull())
        return Permission(false, EngineErrorText::textMessageNotFound(message.textMessageId()));
    return check.watcher<ReadRoomContentPermissionWatcher>(textMessage.roomId());
}

Permission typingState(const Check& check, const TypingStateBroadcast& message)
{
    return check.watcher<CreateTextMessagePermissionWatcher>(message.roomId(), false);
}

Permission renameOrDeleteAttachment(const Check& check, const auto& message)
{
    return check.watcher<RenameOrDeleteAttachmentPermissionWatcher>(message.attachmentId());
}

Permission moveAttachment(const Check& check, const MoveAttachmentToAnotherTextMessageRequest& message)
{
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
    return check.watcher<SetUserAdminRolePermissionWatcher>(message.userId(), message.isAdmin());
}

Permission setUserStatus(const Check& check, const SetUserStatusRequest& message)
{
    return check.watcher<SetUserStatusPermissionWatcher>(message.userId(), UserStatus::allValues(),
                                                         message.userStatus());
}

Permission renewWebApiAccessToken(const Check& check, const RenewWebApiAccessTokenRequest& message)
{
    return check.watcher<CanRenewWebApiAccessTokenPermissionWatcher>(message.targetUserId());
}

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
    return check.watcher<SetPublicRoomModeratorPermissionWatcher>(message.roomId(), message.targetUserId(),
                                                                  message.isModerator());
}

Permission addUserToPublicRoom(const Check& check, const AddUserToPublicRoomRequest& message)
{
    return check.watcher<AddUserToPublicRoomPermissionWatcher>(message.userId(), message.roomId());
}

Permission addUserToPublicRooms(const Check& check, const AddUserToPublicRoomsRequest& message)
{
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
    const Permission permission = check.watcher<CanCallPermissionWatcher>(message.roomId());
    if (!permission.isGranted)
        return permission;
    if (message.calleeUserId() == check.requester)
        return Permission(false, QString());
    UserToRoomRelationEngine* relations = check.engine->userToRoomRelationEngine();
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
    const bool inDiscussion = message.parentTextMessageId() > 0;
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
    const TextMessage stored =
        check.engine->textMessageEngine()->findTextMessageByTextMessageId(message.textMessageId());
    if (stored.isNull())
        return Permission(false, EngineErrorText::textMessageNotFound(message.textMessageId()));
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
    const bool isBeingWritten =
        target.userId() == check.requester
        && (target.text().isEmpty()
            || QDateTime::currentMSecsSinceEpoch() - target.createdUtcMillis() < kNewTextMessageAttachmentWindowMillis);
    if (isBeingWritten)
        return check.watcher<CreateAttachmentWithNewTextMessagePermissionWatcher>(target.roomId(),
                                                                                  target.isInDiscussion());
    return check.watcher<CreateAttachmentForExistingTextMessagePermissionWatcher>(target.textMessageId());
}

// Granted watched and administrative requests need an Active requester.
Permission requireActiveRequester(const Check& check, const Permission& permission)
{
    if (!permission.isGranted)
        return permission;
    const User requester = check.engine->userEngine()->findUserByUserId(check.requester);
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
#define KORVEL_GRANTED_CASE(Name) case NetworkMessageType::Name:
        KORVEL_ALWAYS_GRANTED_TYPES(KORVEL_GRANTED_CASE)
        return Permission(true, QString());
#undef KORVEL_GRANTED_CASE
#define KORVEL_ADMIN_CASE(Name) case NetworkMessageType::Name:
        KORVEL_ADMIN_ONLY_TYPES(KORVEL_ADMIN_CASE)
        return requireActiveRequester(check, check.watcher<AdminActionPermissionWatcher>());
#undef KORVEL_ADMIN_CASE
#define KORVEL_WATCHED_CASE(Name, rule)                                                            \
    case NetworkMessageType::Name:                                                                 \
        return requireActiveRequester(check, rule(check, static_cast<const Name&>(message)));
        KORVEL_WATCHED_TYPES(KORVEL_WATCHED_CASE)
#undef KORVEL_WATCHED_CASE
    case NetworkMessageType::UserSessionInfosRequest: {
        // The status plays no part: the administrator flag alone opens other users' sessions.
        const auto& request = static_cast<const UserSessionInfosRequest&>(message);
        if (request.userId() == m_requesterId || m_engine->userEngine()->findUserByUserId(m_requesterId).isAdmin())
            return Permission(true, QString());
        return Permission(false, QString());
    }
    default:
        break;
    }
    const QString text = QStringLiteral("Unexpected NetworkMessage: ") + message.toString();
    qWarning() << text;
    return Permission(false, QStringLiteral("PermissionManager: ") + text);
}

PermissionChecker::Rule PermissionChecker::ruleOf(client_server_protocol::NetworkMessageType type)
{
    switch (type.value()) {
#define KORVEL_RULE_CASE(Name, ...) case NetworkMessageType::Name:
        KORVEL_ALWAYS_GRANTED_TYPES(KORVEL_RULE_CASE)
        return Rule::AlwaysGranted;
        KORVEL_ADMIN_ONLY_TYPES(KORVEL_RULE_CASE)
        return Rule::AdminOnly;
        KORVEL_WATCHED_TYPES(KORVEL_RULE_CASE)
        return Rule::Watched;
#undef KORVEL_RULE_CASE
    case NetworkMessageType::UserSessionInfosRequest:
        return Rule::Own;
    default:
        return Rule::Unexpected;
    }
}

} // namespace network_message_processor_impl
