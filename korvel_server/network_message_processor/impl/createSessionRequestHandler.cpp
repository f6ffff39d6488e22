/*
 * Turns a request that needs a session into the handler object for its class. A single macro list
 * names the request classes and is expanded twice: once to declare a creator for each, once to
 * make the switch cases that call them. So a new type takes one line in the list, besides the
 * creator itself. The factory picks the class by type code, constructs the handler, initialises it
 * and returns it unstarted.
 */
#include "createSessionRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <client_server_protocol/src/NetworkMessageType.h>
#include <client_server_protocol/src/Request.h>

using client_server_protocol::NetworkMessageType;

// One line per request class whose handler needs a session, ascending by type code; a type
// missing here is answered "Unhandled case: N" once its permission is granted.
// clang-format off
#define KORVEL_SESSION_REQUEST_HANDLERS(X)       \
    X(SetUserSessionSettingsRequest)             \
    X(PresenceStatusesRequest)                   \
    X(UserPicturesChecksumRequest)               \
    X(UserPictureRequest)                        \
    X(AppendAttachmentChunkRequest)              \
    X(AttachmentChunkRequest)                    \
    X(TextMessageSummaryChecksumsRequest)        \
    X(TextMessagePagesRequest)                   \
    X(TextMessageIdToLastModifiedRequest)        \
    X(AttachmentSummaryChecksumsRequest)         \
    X(AttachmentPagesRequest)                    \
    X(AttachmentIdToLastModifiedRequest)         \
    X(UpdateAttachmentStateRequest)              \
    X(AttachmentFileInfoRequest)                 \
    X(CreateUserRequest)                         \
    X(UsersToRoomsChartRequest)                  \
    X(RoomsByRoomIdsRequest)                     \
    X(UsersByUserIdsRequest)                     \
    X(SetUserNameRequest)                        \
    X(SetUserPasswordRequest)                    \
    X(AttachmentThumbnailRequest)                \
    X(CreateAttachmentRequest)                   \
    X(AttachmentsRequest)                        \
    X(TextMessagesRequest)                       \
    X(SetAttachmentThumbnailRequest)             \
    X(ServerHealthRequest)                       \
    X(UserIntercomSummariesRequest)              \
    X(PingScoresRequest)                         \
    X(PingTimesRequest)                          \
    X(SimulateServerCrashRequest)                \
    X(LatestTextMessagesInRoomRequest)           \
    X(SetUserProfileFieldsRequest)               \
    X(SetUserAdminRoleRequest)                   \
    X(SetUserPictureRequest)                     \
    X(SetUserStatusRequest)                      \
    X(CreatePublicRoomRequest)                   \
    X(DeleteRoomRequest)                         \
    X(RenamePublicRoomRequest)                   \
    X(CreatePrivateRoomRequest)                  \
    X(SetRoomArchivedRequest)                    \
    X(RenameAttachmentRequest)                   \
    X(DeleteAttachmentRequest)                   \
    X(SetPublicRoomModeratorRequest)             \
    X(CreateTextMessageRequest)                  \
    X(UpdateTextMessageRequest)                  \
    X(DeleteTextMessageRequest)                  \
    X(SearchUserRequest)                         \
    X(UserThumbnailsRequest)                     \
    X(SetRoomPinnedRequest)                      \
    X(AddUserToPublicRoomRequest)                \
    X(RemoveUserFromPublicRoomRequest)           \
    X(SetTextMessagesReadTimestampsRequest)      \
    X(BasicGlobalPermissionsRequest)             \
    X(SetBasicGlobalPermissionsRequest)          \
    X(SetRoomNotificationsMutedRequest)          \
    X(RenewWebApiAccessTokenRequest)             \
    X(ServerCrashReportsRequest)                 \
    X(DeleteServerCrashReportsRequest)           \
    X(SetIssueAssigneesRequest)                  \
    X(SetAttachmentFileChecksumRequest)          \
    X(SetIdleStateRequest)                       \
    X(SetPresenceStatusRequest)                  \
    X(SetTextMessageUserReactionRequest)         \
    X(SetTextMessageTypeRequest)                 \
    X(SetTextMessagePriorityRequest)             \
    X(SetIssueTypeRequest)                       \
    X(SetIssueStatusRequest)                     \
    X(SetMeetingDateTimeDurationRequest)         \
    X(UserSessionInfosRequest)                   \
    X(DeleteUserSessionRequest)                  \
    X(BasicPublicRoomPermissionsRequest)         \
    X(SetBasicPublicRoomPermissionsRequest)      \
    X(SetSpecificRoomPermissionsRequest)         \
    X(SetPersonalGlobalPermissionsRequest)       \
    X(SetPersonalRoomPermissionsRequest)         \
    X(ForceUserToChangeItsPasswordRequest)       \
    X(BasicPrivateRoomPermissionsRequest)        \
    X(SetBasicPrivateRoomPermissionsRequest)     \
    X(DirectoryServerOptionsRequest)             \
    X(SetDirectoryServerOptionsRequest)          \
    X(ServerSslOptionsRequest)                   \
    X(SetServerSslOptionsRequest)                \
    X(PushNotificationOptionsRequest)            \
    X(SetPushNotificationOptionsRequest)         \
    X(TestPushNotificationRequest)               \
    X(SmtpServerOptionsRequest)                  \
    X(SetSmtpServerOptionsRequest)               \
    X(UserSelfRegistrationOptionsRequest)        \
    X(SetUserSelfRegistrationOptionsRequest)     \
    X(BroadcastTextMessageRequest)               \
    X(ClearChatHistoryRequest)                   \
    X(ImportUsersRequest)                        \
    X(SetAutoAddNewUsersToRoomRequest)           \
    X(SetCanUsersSelfAddToRoomRequest)           \
    X(SetCanUsersSelfRemoveFromRoomRequest)      \
    X(ClonePublicRoomRequest)                    \
    X(AddUserToPublicRoomsRequest)               \
    X(MoveAttachmentToAnotherTextMessageRequest) \
    X(TextMessagesInRoomRequest)                 \

// clang-format on

namespace network_message_processor_impl
{

// Declares the creators in this namespace, the one in which handler files such as
// UserSessionInfosRequestHandler.cpp use KORVEL_REQUEST_HANDLER. No handler header is included
// here, so a change in one does not touch this file. The last list entry also ends in a backslash,
// so the blank line after it is what closes the macro.
KORVEL_SESSION_REQUEST_HANDLERS(KORVEL_DECLARE_REQUEST_HANDLER_CREATOR)

RequestHandler* createSessionRequestHandler(const client_server_protocol::Request& request, qint64 userId,
                                            const QByteArray& userSessionId, KorvelServer* korvelServer,
                                            const QByteArray& connectionId)
{
    RequestHandler* handler = nullptr;
    // The request arrives as a reference to its base class, so the type code alone decides which
    // class it is treated as.
    switch (request.type().value()) {
// One name serves as both the NetworkMessageType constant and the request class, so the two must
// be spelled alike.
#define KORVEL_SESSION_CASE(RequestClass)                                     \
    case NetworkMessageType::RequestClass:                                    \
        handler = KORVEL_REQUEST_HANDLER_CREATOR(RequestClass)(request);      \
        break;
        // For UserSessionInfosRequest this becomes case
        // NetworkMessageType::UserSessionInfosRequest, which calls that class's creator with the
        // request and leaves the switch. The order of the list has no effect on the result, but a
        // class listed twice gives two equal case labels, which does not compile.
        KORVEL_SESSION_REQUEST_HANDLERS(KORVEL_SESSION_CASE)
#undef KORVEL_SESSION_CASE
    default:
        // Session-less types end here as well as unknown ones. Nothing has been constructed yet,
        // so there is nothing to free, and the caller must test for null.
        return nullptr;
    }
    // Creation takes only the request, so the handler must be initialised before it runs:
    // UserSessionInfosRequestHandler::handle(), for one, needs korvelServer(). The ids go in as
    // connection id, then session id, the reverse of this function's own parameters; both are
    // QByteArray, so swapping them would still compile.
    handler->init(userId, korvelServer, connectionId, userSessionId);
    return handler;
}

} // namespace network_message_processor_impl
