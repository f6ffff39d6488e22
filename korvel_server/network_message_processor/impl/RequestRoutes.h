/*
 * Turns one macro list of message types into constant lookup data while compiling. One expansion
 * builds an array of traits in list order, a lambda then builds an index from message number to
 * position in that array, and routeOf goes through both to answer a type with its row or nullptr.
 * Since array and index are constexpr, the static_asserts can walk them and stop a build whose
 * rows are duplicated, absent or at odds with each other. The definitions depend on their order:
 * list, array, index, checks, lookup.
 */
#pragma once

// The one table of the road a client message takes after its envelope is read: per message type a
// client may send, the gate it passes, the permission rule that decides it and what runs it.
// The session and session-less factories, the permission checker's switch and its rules, and the
// dispatch to the client-broadcast handlers are all derived from it; static_asserts below fail
// when a request type of the catalogue has no row.
//
// KORVEL_REQUEST_ROUTES is X(Message, gate, rule, decide, run), one row a type, ascending:
//   gate    Sessionless: handled without a user session, with user id -1, also on a connection
//           that has one; Session: the connection's session must exist.
//   rule    Unchecked: never asked (session-less); AlwaysGranted; AdminOnly: an Active
//           administrator; Watched: `decide` (PermissionChecker.cpp) and an Active requester;
//           Own: `decide` alone.
//   decide  the deciding function of a Watched or Own row, `none` otherwise.
//   run     Sync: <Message>Handler is declared by the table (RoutedRequestHandlers.h) and its
//           source defines only its handle(); Handler: <Message>Handler has a header of its own
//           (asynchronous, or with more members), listed in RequestRoutes.cpp; Broadcast: the
//           static <Message>Handler::handle of ClientBroadcastHandlers.h; Refused: granted, but
//           no handler, answered "Unhandled case: N" (the explicit refusal).
//
// Adding a request type: its row here, its handle() in the source of its family, and its rows in
// the permission checker's and the handler's tests.
//
// Constant data; any thread.

#include <client_server_protocol/src/NetworkMessageType.h>

#include <array>

// clang-format off
#define KORVEL_REQUEST_ROUTES(X) \
    X(HandshakeRequest, Sessionless, Unchecked, none, Handler)                                        \
    X(PingRequest, Sessionless, Unchecked, none, Sync)                                                \
    X(LoginRequest, Sessionless, Unchecked, none, Handler)                                            \
    X(SetUserSessionSettingsRequest, Session, AlwaysGranted, none, Sync)                              \
    X(PresenceStatusesRequest, Session, AlwaysGranted, none, Sync)                                    \
    X(UserPicturesChecksumRequest, Session, AlwaysGranted, none, Sync)                                \
    X(UserPictureRequest, Session, AlwaysGranted, none, Sync)                                         \
    X(AppendAttachmentChunkRequest, Session, Watched, uploadAttachment, Sync)                         \
    X(AttachmentChunkRequest, Session, Watched, downloadAttachment, Sync)                             \
    X(AttachmentChecksumCalculationProgressBroadcast, Session, Watched, uploadAttachment, Broadcast)  \
    X(CameraSnapshotBroadcast, Session, AlwaysGranted, none, Broadcast)                               \
    X(TypingStateBroadcast, Session, Watched, typingState, Broadcast)                                 \
    X(TextMessageSummaryChecksumsRequest, Session, AlwaysGranted, none, Sync)                         \
    X(TextMessagePagesRequest, Session, Watched, readRoomContent, Handler)                            \
    X(TextMessageIdToLastModifiedRequest, Session, AlwaysGranted, none, Sync)                         \
    X(AttachmentSummaryChecksumsRequest, Session, AlwaysGranted, none, Sync)                          \
    X(AttachmentPagesRequest, Session, Watched, readRoomContent, Sync)                                \
    X(AttachmentIdToLastModifiedRequest, Session, AlwaysGranted, none, Sync)                          \
    X(UpdateAttachmentStateRequest, Session, Watched, uploadAttachment, Sync)                         \
    X(AttachmentFileInfoRequest, Session, Watched, downloadAttachment, Sync)                          \
    X(InitConnectionRequest, Sessionless, Unchecked, none, Sync)                                      \
    X(CreateUserRequest, Session, AdminOnly, none, Handler)                                           \
    X(UsersToRoomsChartRequest, Session, AlwaysGranted, none, Handler)                                \
    X(RoomsByRoomIdsRequest, Session, AlwaysGranted, none, Sync)                                      \
    X(UsersByUserIdsRequest, Session, AlwaysGranted, none, Sync)                                      \
    X(SetUserNameRequest, Session, AdminOnly, none, Sync)                                             \
    X(SetUserPasswordRequest, Session, Watched, setUserPassword, Handler)                             \
    X(AttachmentThumbnailRequest, Session, Watched, downloadAttachment, Sync)                         \
    X(CreateAttachmentRequest, Session, Watched, createAttachment, Sync)                              \
    X(AttachmentsRequest, Session, Watched, downloadAttachments, Sync)                                \
    X(TextMessagesRequest, Session, AlwaysGranted, none, Sync)                                        \
    X(NotifyScreenSharingFinishedCommand, Session, Watched, shareScreen, Broadcast)                   \
    X(SetAttachmentThumbnailRequest, Session, Watched, uploadAttachment, Sync)                        \
    X(ServerHealthRequest, Session, AdminOnly, none, Sync)                                            \
    X(UserIntercomSummariesRequest, Session, AlwaysGranted, none, Sync)                               \
    X(PingScoresRequest, Session, AlwaysGranted, none, Sync)                                          \
    X(PingTimesRequest, Session, AlwaysGranted, none, Sync)                                           \
    X(SimulateServerCrashRequest, Session, AdminOnly, none, Handler)                                  \
    X(LogoutRequest, Session, AlwaysGranted, none, Sync)                                              \
    X(TransmitSvcVideoFrameRequest, Session, AlwaysGranted, none, Sync)                               \
    X(SvcVideoFrameEventConfirmationCommand, Session, AlwaysGranted, none, Broadcast)                 \
    X(LatestTextMessagesInRoomRequest, Session, Watched, readRoomContent, Sync)                       \
    X(RemoteUserInputEvent, Session, AlwaysGranted, none, Broadcast)                                  \
    X(SetUserProfileFieldsRequest, Session, Watched, updateUserProfile, Sync)                         \
    X(SetUserAdminRoleRequest, Session, Watched, setUserAdminRole, Sync)                              \
    X(SetUserPictureRequest, Session, Watched, updateUserProfile, Sync)                               \
    X(SetUserStatusRequest, Session, Watched, setUserStatus, Sync)                                    \
    X(CreatePublicRoomRequest, Session, Watched, createPublicRoom, Sync)                              \
    X(DeleteRoomRequest, Session, Watched, deleteRoom, Sync)                                          \
    X(RenamePublicRoomRequest, Session, Watched, moderatePublicRoom, Sync)                            \
    X(CreatePrivateRoomRequest, Session, Watched, createPrivateRoom, Sync)                            \
    X(SetRoomArchivedRequest, Session, Watched, setRoomPinnedOrArchivedOrMuted, Sync)                 \
    X(RenameAttachmentRequest, Session, Watched, renameOrDeleteAttachment, Sync)                      \
    X(DeleteAttachmentRequest, Session, Watched, renameOrDeleteAttachment, Sync)                      \
    X(SetPublicRoomModeratorRequest, Session, Watched, setPublicRoomModerator, Sync)                  \
    X(CreateTextMessageRequest, Session, Watched, createTextMessage, Sync)                            \
    X(UpdateTextMessageRequest, Session, Watched, updateTextMessageWithType, Sync)                    \
    X(DeleteTextMessageRequest, Session, Watched, deleteTextMessage, Sync)                            \
    X(SearchUserRequest, Session, Watched, searchUser, Sync)                                          \
    X(UserThumbnailsRequest, Session, AlwaysGranted, none, Sync)                                      \
    X(SetRoomPinnedRequest, Session, Watched, setRoomPinnedOrArchivedOrMuted, Sync)                   \
    X(IsUserNameAvailableRequest, Sessionless, AlwaysGranted, none, Sync)                             \
    X(StartCallRequest, Session, Watched, startCall, Sync)                                            \
    X(EndCallRequest, Session, AlwaysGranted, none, Sync)                                             \
    X(AcceptCallRequest, Session, AlwaysGranted, none, Sync)                                          \
    X(SetVoIPDeviceTokenRequest, Session, AlwaysGranted, none, Sync)                                  \
    X(AddUserToPublicRoomRequest, Session, Watched, addUserToPublicRoom, Sync)                        \
    X(RemoveUserFromPublicRoomRequest, Session, Watched, removeUserFromPublicRoom, Sync)              \
    X(SendNudgeRequest, Session, Watched, sendNudge, Sync)                                            \
    X(SetTextMessagesReadTimestampsRequest, Session, AlwaysGranted, none, Sync)                       \
    X(SetPushNotificationEncryptionKeyRequest, Session, AlwaysGranted, none, Sync)                    \
    X(BasicGlobalPermissionsRequest, Session, AlwaysGranted, none, Sync)                              \
    X(SetBasicGlobalPermissionsRequest, Session, AdminOnly, none, Sync)                               \
    X(SetRoomNotificationsMutedRequest, Session, Watched, setRoomPinnedOrArchivedOrMuted, Sync)       \
    X(RenewWebApiAccessTokenRequest, Session, Watched, renewWebApiAccessToken, Sync)                  \
    X(SendScreenVideoFrameRequest, Session, Watched, shareScreen, Sync)                               \
    X(SendInviteRequest, Session, AlwaysGranted, none, Refused)                                       \
    X(AcceptInviteRequest, Session, AlwaysGranted, none, Refused)                                     \
    X(DeclineInviteRequest, Session, AlwaysGranted, none, Refused)                                    \
    X(ServerCrashReportsRequest, Session, AdminOnly, none, Handler)                                   \
    X(DeleteServerCrashReportsRequest, Session, AdminOnly, none, Sync)                                \
    X(SetRemoteControlEnabledRequest, Session, AlwaysGranted, none, Sync)                             \
    X(SetIssueAssigneesRequest, Session, Watched, setIssueProperty, Sync)                             \
    X(SetAttachmentFileChecksumRequest, Session, Watched, uploadAttachment, Sync)                     \
    X(SetIdleStateRequest, Session, AlwaysGranted, none, Sync)                                        \
    X(SetPresenceStatusRequest, Session, AlwaysGranted, none, Sync)                                   \
    X(SetUserIntercomSummaryRequest, Session, AlwaysGranted, none, Sync)                              \
    X(SetTextMessageUserReactionRequest, Session, Watched, readMessageRoomContent, Sync)              \
    X(SetTextMessageTypeRequest, Session, Watched, setTextMessageType, Sync)                          \
    X(SetTextMessagePriorityRequest, Session, Watched, setIssueProperty, Sync)                        \
    X(SetIssueTypeRequest, Session, Watched, setIssueProperty, Sync)                                  \
    X(SetIssueStatusRequest, Session, Watched, setIssueProperty, Sync)                                \
    X(SetMeetingDateTimeDurationRequest, Session, Watched, updateTextMessage, Sync)                   \
    X(UserSessionInfosRequest, Session, Own, ownOrAdministrator, Sync)                                \
    X(DeleteUserSessionRequest, Session, AlwaysGranted, none, Sync)                                   \
    X(BasicPublicRoomPermissionsRequest, Session, AlwaysGranted, none, Sync)                          \
    X(SetBasicPublicRoomPermissionsRequest, Session, AdminOnly, none, Sync)                           \
    X(SetSpecificRoomPermissionsRequest, Session, Watched, moderatePublicRoom, Sync)                  \
    X(SetPersonalGlobalPermissionsRequest, Session, AdminOnly, none, Sync)                            \
    X(SetPersonalRoomPermissionsRequest, Session, Watched, moderatePublicRoom, Sync)                  \
    X(ForceUserToChangeItsPasswordRequest, Session, AdminOnly, none, Handler)                         \
    X(BasicPrivateRoomPermissionsRequest, Session, AlwaysGranted, none, Sync)                         \
    X(SetBasicPrivateRoomPermissionsRequest, Session, AdminOnly, none, Sync)                          \
    X(KeyFrameForScreenSharingRequiredRequest, Session, AlwaysGranted, none, Sync)                    \
    X(DirectoryServerOptionsRequest, Session, AdminOnly, none, Sync)                                  \
    X(SetDirectoryServerOptionsRequest, Session, AdminOnly, none, Sync)                               \
    X(ServerSslOptionsRequest, Session, AdminOnly, none, Sync)                                        \
    X(SetServerSslOptionsRequest, Session, AdminOnly, none, Sync)                                     \
    X(PushNotificationOptionsRequest, Session, AdminOnly, none, Sync)                                 \
    X(SetPushNotificationOptionsRequest, Session, AdminOnly, none, Sync)                              \
    X(TestPushNotificationRequest, Session, AdminOnly, none, Sync)                                    \
    X(SmtpServerOptionsRequest, Session, AdminOnly, none, Sync)                                       \
    X(SetSmtpServerOptionsRequest, Session, AdminOnly, none, Sync)                                    \
    X(SendTestEmailRequest, Session, AdminOnly, none, Handler)                                        \
    X(UserSelfRegistrationOptionsRequest, Session, AdminOnly, none, Sync)                             \
    X(SetUserSelfRegistrationOptionsRequest, Session, AdminOnly, none, Sync)                          \
    X(UserSelfRegistrationRequirementsRequest, Sessionless, Unchecked, none, Sync)                    \
    X(UserSelfRegistrationRequest, Sessionless, Unchecked, none, Handler)                             \
    X(SendEmailAddressVerificationCodeRequest, Sessionless, Unchecked, none, Handler)                 \
    X(CheckEmailAddressVerificationCodeRequest, Sessionless, Unchecked, none, Sync)                   \
    X(BroadcastTextMessageRequest, Session, AdminOnly, none, Sync)                                    \
    X(ClearChatHistoryRequest, Session, Watched, deleteRoom, Sync)                                    \
    X(ImportUsersRequest, Session, AdminOnly, none, Handler)                                          \
    X(SetAutoAddNewUsersToRoomRequest, Session, Watched, moderatePublicRoom, Sync)                    \
    X(SetCanUsersSelfAddToRoomRequest, Session, Watched, moderatePublicRoom, Sync)                    \
    X(SetCanUsersSelfRemoveFromRoomRequest, Session, Watched, moderatePublicRoom, Sync)               \
    X(ClonePublicRoomRequest, Session, Watched, clonePublicRoom, Sync)                                \
    X(AddUserToPublicRoomsRequest, Session, Watched, addUserToPublicRooms, Sync)                      \
    X(MoveAttachmentToAnotherTextMessageRequest, Session, Watched, moveAttachment, Sync)              \
    X(TextMessagesInRoomRequest, Session, Watched, readRoomContent, Handler)                          \

// clang-format on

namespace network_message_processor_impl
{

// Bound to the other columns by runsFitKinds: changing the gate of a row often means changing its
// rule, and sometimes its run, in the same edit, or the build stops.
enum class RouteGate : quint8
{
    // A handler behind this gate cannot tell who is asking from its user id, which is -1 here.
    // Rules that judge a requester are therefore closed to it: a row moved here from Session while
    // still AdminOnly, Watched or Own does not compile.
    Sessionless,
    // The gate that AdminOnly, Watched and Own rows must have, as each of them needs a known
    // requester. A row with this gate may not be Unchecked; one open to every logged-in user says
    // AlwaysGranted instead.
    Session,
};

// Which kind of rule a type's row gives; Unexpected for a type without row and for the
// session-less rows, which the checker is never asked about.
enum class PermissionRule : quint8
{
    // Has the value 0, so a zero-initialised rule reads as "no rule" and not as a grant.
    Unexpected,
    // The same value under a second name, which lets the table say that a row is meant to go
    // unasked. A comparison cannot tell the two apart, and a switch can list only one of them,
    // since the other would be a duplicate case.
    Unchecked = Unexpected,
    // The one rule allowed with both gates: UserPictureRequest has it behind Session,
    // IsUserNameAvailableRequest behind Sessionless.
    AlwaysGranted,
    AdminOnly,
    // Several rows may share one deciding function, so a change to the function reaches them all:
    // setIssueProperty, for instance, decides SetIssueTypeRequest, SetIssueStatusRequest and
    // SetTextMessagePriorityRequest.
    Watched,
    // Differs from Watched in that nothing is asked about the requester being Active beyond what
    // the function itself asks. UserSessionInfosRequest uses it with ownOrAdministrator.
    Own,
};

// Must agree with the kind the catalogue gives the message number, not with the message's name:
// Requests take Sync, Handler or Refused, and other kinds take Broadcast.
enum class RouteRun : quint8
{
    Sync,
    Handler,
    // Also the run of messages whose names end in Command or Event, such as RemoteUserInputEvent,
    // because the catalogue does not count them as Requests.
    Broadcast,
    // Makes the lack of a handler a stated choice. everyRequestIsRouted asks for a row and not for
    // a handler, so SendInviteRequest compiles with this value, while dropping its row would stop
    // the build. Not open to session-less rows.
    Refused,
};

// One row of the table in a form that code can read at run time. The deciding function's name is
// not kept, so code that needs it has to expand KORVEL_REQUEST_ROUTES itself.
struct RouteTraits
{
    // The message type as a plain int, so that it can be compared, looked up in the catalogue and
    // used as a position in kRouteIndex.
    int number;
    RouteGate gate;
    // For Watched and Own this tells only that a function decides, not which one.
    PermissionRule rule;
    RouteRun run;
};

namespace routes_impl
{
using client_server_protocol::NetworkMessageKind;
namespace catalogue = client_server_protocol::network_message_type_impl;

// Puts the enum's name before each bare word of a row, so a misspelt gate, rule or run is a
// compile error. The decide argument has to be accepted, because the list passes five, but is not
// used; that is why `none` needs no definition here. The comma at the end separates the array's
// elements.
#define KORVEL_ROUTE_TRAITS(Message, gate, rule, decide, run)                                      \
    RouteTraits{client_server_protocol::NetworkMessageType::Message, RouteGate::gate, PermissionRule::rule, \
                RouteRun::run},
// The size comes from the number of rows, so a new row needs no count changed. Positions follow
// the list: HandshakeRequest is at 0, PingRequest at 1, LoginRequest at 2.
inline constexpr RouteTraits kRoutes[] = {KORVEL_REQUEST_ROUTES(KORVEL_ROUTE_TRAITS)};
#undef KORVEL_ROUTE_TRAITS

// Maps a message number to its position in kRoutes, or to -1 for a number without a row, so a
// lookup takes one step instead of a search. For example, the entry at LoginRequest's number holds
// 2. It is computed from kRoutes and never edited by hand; being constexpr, it is ready before any
// code runs.
inline constexpr std::array<qint16, catalogue::kIndexSize> kRouteIndex = [] {
    std::array<qint16, catalogue::kIndexSize> index{};
    // Needed because the braces above leave zeros, and 0 is a real position, that of the first
    // row. Without it every number without a row would be answered with HandshakeRequest's route.
    index.fill(-1);
    // A row whose number is kIndexSize or more would write outside the array, which is not allowed
    // in a constant expression, so it fails the build here. Of two rows with one number the later
    // would win; routesAscend rules that case out.
    for (int i = 0; i < int(std::size(kRoutes)); ++i)
        index[kRoutes[i].number] = qint16(i);
    return index;
}();

// Compares neighbours only, which is enough: if each number is greater than the one before it, no
// two rows anywhere in the list can be equal.
constexpr bool routesAscend()
{
    // Starts at 1 because each step looks back at i - 1.
    for (int i = 1; i < int(std::size(kRoutes)); ++i) {
        // The equal case must fail too, as that is the duplicate. Numbers 4, 7, 7 stop at i = 2,
        // since 7 >= 7; 4, 7, 9 pass.
        if (kRoutes[i - 1].number >= kRoutes[i].number)
            return false;
    }
    return true;
}
static_assert(routesAscend(), "the routes list each type once, ascending");

// Walks the catalogue and not the routes, since a type without a row can only be noticed from the
// list that still has it. Messages of other kinds are passed over, so a forgotten broadcast row is
// not reported here.
constexpr bool everyRequestIsRouted()
{
    for (const catalogue::Row& row : catalogue::kRows) {
        // The size test comes before the lookup so that a number beyond the index counts as
        // unrouted instead of being used as a position. A negative entry is the -1 left by fill.
        if (catalogue::kindOf(row.number) == NetworkMessageKind::Request
            && (row.number >= catalogue::kIndexSize || kRouteIndex[row.number] < 0))
            return false;
    }
    return true;
}
static_assert(everyRequestIsRouted(), "every request of the catalogue has a route, or a Refused row");

// Checks each row against itself: run against message kind, run against gate, then rule against
// gate. The decide column is not in the traits, so it plays no part in these checks.
constexpr bool runsFitKinds()
{
    for (const RouteTraits& route : kRoutes) {
        const bool isRequest = catalogue::kindOf(route.number) == NetworkMessageKind::Request;
        // Fails when both sides are equal, which covers two mistakes at once: a Request marked
        // Broadcast (true == true), and another kind of message marked Sync, Handler or Refused
        // (false == false).
        if ((route.run == RouteRun::Broadcast) == isRequest)
            return false;
        // After the test above this mainly turns away Refused, and also a Broadcast row: a
        // session-less message must have a handler of its own.
        if (route.gate == RouteGate::Sessionless && route.run != RouteRun::Handler && route.run != RouteRun::Sync)
            return false;
        // Unchecked and Sessionless must come together, with AlwaysGranted exempt. Session with
        // Unchecked gives true != false and fails; Sessionless with AdminOnly gives false != true
        // and fails; Sessionless with AlwaysGranted, as in IsUserNameAvailableRequest, differs as
        // well but is let through by the second condition.
        if ((route.rule == PermissionRule::Unchecked) != (route.gate == RouteGate::Sessionless)
            && route.rule != PermissionRule::AlwaysGranted)
            return false;
    }
    return true;
}
static_assert(runsFitKinds(), "requests run handlers or are refused, other messages run broadcasts; "
                              "only session-less rows go unchecked");
} // namespace routes_impl

// The row of that type, or nullptr.
constexpr const RouteTraits* routeOf(client_server_protocol::NetworkMessageType type)
{
    const int number = type.intValue();
    // The order of the two tests matters: the entry is read only once the number is known to be
    // below kIndexSize. Both a number past the index and one whose entry is -1 give nullptr, so a
    // caller must test the result before using it.
    if (number >= routes_impl::catalogue::kIndexSize || routes_impl::kRouteIndex[number] < 0)
        return nullptr;
    // Points into the constant array, so the pointer stays valid for the whole run of the program
    // and is not to be deleted.
    return &routes_impl::kRoutes[routes_impl::kRouteIndex[number]];
}

} // namespace network_message_processor_impl
