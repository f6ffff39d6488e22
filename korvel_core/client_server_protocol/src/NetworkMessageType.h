/*
 * Expands one macro table into an enum, a constant row array and a small value class that answers
 * questions about a message type. A question goes from the class through kindOf, hasTrait or
 * responseNumberOf to rowOf, which indexes kRowIndex with the number instead of searching. That
 * lookup holds only while the rows ascend, the mark comes last and the index is long enough, so
 * static assertions check these at compile time. A number without a row is not an error at this
 * level: the helpers answer it with nullptr, None, false or 0.
 */
#pragma once

// The closed catalogue of the binary client protocol. Every message carries one of these 16-bit
// values in front of its arguments; every value except Unknown and the compression mark names
// exactly one message class of client_server_protocol, which bears the value's name.
//
// KORVEL_NETWORK_MESSAGE_TYPES is the one table of the catalogue: X(Name, number, traits) per value,
// ascending. The traits are Plain, or any of
//   ErrorResponse  a refused request of this type is answered with an error response of its own
//                  response type (NetworkMessage::createErrorResponse);
//   Uncompressed   the envelope writer never compresses its arguments (pictures and media frames);
//   NoWireError    a response whose argument list has no ResponseError: the request id is followed
//                  by its fields, and a parsed one always holds NoError;
//   SecretArgs     the arguments may hold a password, key, pass phrase, token, session id,
//                  verification code or an option record with one: a wrong list is logged by its
//                  shape (tags and sizes), never by its values (logWrongArgs, MessagePattern.h).
// The enumeration, the names, the kinds (by the last word of the name), the compression permission,
// the response type of each request (the same stem ending in Response) and the dispatch of the
// message factory, clone and the error-response factory (NetworkMessageClass.h) all come from it.
//
// Adding a message class (the row is already here):
//   1. mark its row SecretArgs if it carries a secret, and check NoWireError against its layout;
//   2. declare X from its field list (MessageFields.h) in its family's header, beside its request
//      or response and under a comment with its wire layout (PingRequest in ConnectionMessages.h
//      is one), and add its KORVEL_DEFINE_MESSAGE line to the family's source
//      (ConnectionMessages.cpp, ...); a wire rule of its own is a codec (FieldList.h,
//      ExtraFieldCodecs.h), not a hand-written parser;
//   3. nothing more joins it to the factories: the class macro closes it with
//      KORVEL_NETWORK_MESSAGE_CLASS(X), and NetworkMessageClasses.h includes every family header
//      (a new family is a header and a source of its own, and one include line there);
//   4. give it a sample row in tests/tst_messagecatalogue.cpp (the test fails without one) and its
//      edge cases in that file's deviation table; the fuzz target and the benchmark pick it up.
//
// A plain 16-bit value; any thread. `allValues` is built once, on first use.

#include <persistent_data_entities/FlatSet.h>

#include <QHashFunctions>
#include <QString>

#include <array>
#include <compare>
#include <string_view>

// clang-format off
#define KORVEL_NETWORK_MESSAGE_TYPES(X) \
    X(Unknown, 0, Plain)                                              \
    X(HandshakeRequest, 1, ErrorResponse)                             \
    X(HandshakeResponse, 2, Plain)                                    \
    X(PingRequest, 3, ErrorResponse)                                  \
    X(PingResponse, 4, NoWireError)                                   \
    X(InitConnectionResponse, 6, NoWireError)                         \
    X(LoginRequest, 7, ErrorResponse | SecretArgs)                    \
    X(LoginResponse, 8, NoWireError | SecretArgs)                     \
    X(SetUserSessionSettingsRequest, 9, ErrorResponse)                \
    X(SetUserSessionSettingsResponse, 10, Plain)                      \
    X(PresenceStatusesRequest, 14, Plain)                             \
    X(PresenceStatusesResponse, 15, NoWireError)                      \
    X(PresenceStatusChangedEvent, 16, Plain)                          \
    X(UserPicturesChecksumRequest, 17, Plain)                         \
    X(UserPicturesChecksumResponse, 18, NoWireError)                  \
    X(UserPictureRequest, 19, Plain)                                  \
    X(UserPictureResponse, 20, Uncompressed | NoWireError)            \
    X(TextMessageDeletedEvent, 29, Plain)                             \
    X(AttachmentDeletedEvent, 36, Plain)                              \
    X(AppendAttachmentChunkRequest, 39, Plain)                        \
    X(AppendAttachmentChunkResponse, 40, NoWireError)                 \
    X(AttachmentUploadProgressEvent, 41, Plain)                       \
    X(AttachmentChunkRequest, 42, Plain)                              \
    X(AttachmentChunkResponse, 43, Plain)                             \
    X(AttachmentChecksumCalculationProgressBroadcast, 46, Plain)      \
    X(CameraSnapshotBroadcast, 51, Uncompressed)                      \
    X(TypingStateBroadcast, 52, Plain)                                \
    X(TextMessageSummaryChecksumsRequest, 55, Plain)                  \
    X(TextMessageSummaryChecksumsResponse, 56, NoWireError)           \
    X(TextMessagePagesRequest, 57, Plain)                             \
    X(TextMessagePagesResponse, 58, NoWireError)                      \
    X(TextMessageIdToLastModifiedRequest, 59, Plain)                  \
    X(TextMessageIdToLastModifiedResponse, 60, NoWireError)           \
    X(AttachmentSummaryChecksumsRequest, 61, Plain)                   \
    X(AttachmentSummaryChecksumsResponse, 62, NoWireError)            \
    X(AttachmentPagesRequest, 63, Plain)                              \
    X(AttachmentPagesResponse, 64, NoWireError)                       \
    X(AttachmentIdToLastModifiedRequest, 65, Plain)                   \
    X(AttachmentIdToLastModifiedResponse, 66, NoWireError)            \
    X(DataSyncRequiredEvent, 69, Plain)                               \
    X(ServerErrorEvent, 70, Plain)                                    \
    X(UpdateAttachmentStateRequest, 74, ErrorResponse)                \
    X(UpdateAttachmentStateResponse, 75, Plain)                       \
    X(AttachmentFileInfoRequest, 76, Plain)                           \
    X(AttachmentFileInfoResponse, 77, NoWireError)                    \
    X(InitConnectionRequest, 78, ErrorResponse | SecretArgs)          \
    X(CreateUserRequest, 90, SecretArgs)                              \
    X(CreateUserResponse, 91, Plain)                                  \
    X(UsersToRoomsChartRequest, 92, Plain)                            \
    X(UsersToRoomsChartResponse, 93, NoWireError)                     \
    X(RoomsByRoomIdsRequest, 96, Plain)                               \
    X(RoomsByRoomIdsResponse, 97, NoWireError)                        \
    X(UsersByUserIdsRequest, 99, Plain)                               \
    X(UsersByUserIdsResponse, 100, NoWireError)                       \
    X(SetUserNameRequest, 105, Plain)                                 \
    X(SetUserNameResponse, 106, Plain)                                \
    X(SetUserPasswordRequest, 107, SecretArgs)                        \
    X(SetUserPasswordResponse, 108, Plain)                            \
    X(AttachmentThumbnailRequest, 110, Plain)                         \
    X(AttachmentThumbnailResponse, 111, Plain)                        \
    X(CreateAttachmentRequest, 112, Plain)                            \
    X(CreateAttachmentResponse, 113, Plain)                           \
    X(AttachmentsRequest, 114, Plain)                                 \
    X(AttachmentsResponse, 115, NoWireError)                          \
    X(AttachmentCreatedEvent, 116, Plain)                             \
    X(AttachmentUpdatedEvent, 117, Plain)                             \
    X(TextMessageCreatedEvent, 119, Plain)                            \
    X(TextMessagesRequest, 120, Plain)                                \
    X(TextMessagesResponse, 121, NoWireError)                         \
    X(TextMessageUpdatedEvent, 122, Plain)                            \
    X(UserPictureChangedEvent, 132, Uncompressed)                     \
    X(NotifyScreenSharingFinishedCommand, 135, Plain)                 \
    X(ScreenSharingFinishedEvent, 136, Plain)                         \
    X(SetAttachmentThumbnailRequest, 137, ErrorResponse)              \
    X(SetAttachmentThumbnailResponse, 138, Plain)                     \
    X(ServerHealthRequest, 143, Plain)                                \
    X(ServerHealthResponse, 144, NoWireError)                         \
    X(UserIntercomSummaryUpdatedEvent, 146, Plain)                    \
    X(UserIntercomSummariesRequest, 147, Plain)                       \
    X(UserIntercomSummariesResponse, 148, NoWireError)                \
    X(PingScoresRequest, 149, Plain)                                  \
    X(PingScoresResponse, 150, NoWireError)                           \
    X(PingTimesRequest, 151, Plain)                                   \
    X(PingTimesResponse, 152, NoWireError)                            \
    X(UdpCryptKeyChangedEvent, 153, SecretArgs)                       \
    X(SimulateServerCrashRequest, 157, ErrorResponse)                 \
    X(SimulateServerCrashResponse, 158, Plain)                        \
    X(LogoutRequest, 159, ErrorResponse)                              \
    X(LogoutResponse, 160, Plain)                                     \
    X(TransmitAudioFrameCommand, 161, Uncompressed)                   \
    X(AudioFrameEvent, 162, Uncompressed)                             \
    X(TransmitSvcVideoFrameRequest, 163, Uncompressed)                \
    X(TransmitSvcVideoFrameResponse, 164, NoWireError)                \
    X(SvcVideoFrameEvent, 165, Uncompressed)                          \
    X(SvcVideoFrameEventConfirmationCommand, 166, Plain)              \
    X(LatestTextMessagesInRoomRequest, 167, Plain)                    \
    X(LatestTextMessagesInRoomResponse, 168, NoWireError)             \
    X(RemoteUserInputEvent, 171, Plain)                               \
    X(SetUserProfileFieldsRequest, 172, ErrorResponse)                \
    X(SetUserProfileFieldsResponse, 173, Plain)                       \
    X(SetUserAdminRoleRequest, 174, ErrorResponse)                    \
    X(SetUserAdminRoleResponse, 175, Plain)                           \
    X(SetUserPictureRequest, 176, ErrorResponse | Uncompressed)       \
    X(SetUserPictureResponse, 177, Plain)                             \
    X(SetUserStatusRequest, 178, ErrorResponse)                       \
    X(SetUserStatusResponse, 179, Plain)                              \
    X(CreatePublicRoomRequest, 180, ErrorResponse)                    \
    X(CreatePublicRoomResponse, 181, Plain)                           \
    X(DeleteRoomRequest, 182, ErrorResponse)                          \
    X(DeleteRoomResponse, 183, Plain)                                 \
    X(RenamePublicRoomRequest, 184, ErrorResponse)                    \
    X(RenamePublicRoomResponse, 185, Plain)                           \
    X(CreatePrivateRoomRequest, 186, ErrorResponse)                   \
    X(CreatePrivateRoomResponse, 187, Plain)                          \
    X(SetRoomArchivedRequest, 188, ErrorResponse)                     \
    X(SetRoomArchivedResponse, 189, Plain)                            \
    X(RenameAttachmentRequest, 190, ErrorResponse)                    \
    X(RenameAttachmentResponse, 191, Plain)                           \
    X(DeleteAttachmentRequest, 192, ErrorResponse)                    \
    X(DeleteAttachmentResponse, 193, Plain)                           \
    X(SetPublicRoomModeratorRequest, 194, ErrorResponse)              \
    X(SetPublicRoomModeratorResponse, 195, Plain)                     \
    X(CreateTextMessageRequest, 198, ErrorResponse)                   \
    X(CreateTextMessageResponse, 199, Plain)                          \
    X(UpdateTextMessageRequest, 200, ErrorResponse)                   \
    X(UpdateTextMessageResponse, 201, Plain)                          \
    X(DeleteTextMessageRequest, 202, ErrorResponse)                   \
    X(DeleteTextMessageResponse, 203, Plain)                          \
    X(SearchUserRequest, 206, Plain)                                  \
    X(SearchUserResponse, 207, NoWireError)                           \
    X(UserThumbnailsRequest, 208, Plain)                              \
    X(UserThumbnailsResponse, 209, Uncompressed | NoWireError)        \
    X(SetRoomPinnedRequest, 210, ErrorResponse)                       \
    X(SetRoomPinnedResponse, 211, Plain)                              \
    X(IsUserNameAvailableRequest, 212, Plain)                         \
    X(IsUserNameAvailableResponse, 213, NoWireError)                  \
    X(StartCallRequest, 214, ErrorResponse)                           \
    X(StartCallResponse, 215, Plain)                                  \
    X(EndCallRequest, 216, ErrorResponse)                             \
    X(EndCallResponse, 217, Plain)                                    \
    X(AcceptCallRequest, 218, ErrorResponse)                          \
    X(AcceptCallResponse, 219, Plain)                                 \
    X(IncomingCallEvent, 220, Plain)                                  \
    X(CallAcceptedEvent, 221, Plain)                                  \
    X(CallEndedEvent, 222, Plain)                                     \
    X(SetVoIPDeviceTokenRequest, 223, ErrorResponse | SecretArgs)     \
    X(SetVoIPDeviceTokenResponse, 224, Plain)                         \
    X(AddUserToPublicRoomRequest, 225, ErrorResponse)                 \
    X(AddUserToPublicRoomResponse, 226, Plain)                        \
    X(RemoveUserFromPublicRoomRequest, 227, ErrorResponse)            \
    X(RemoveUserFromPublicRoomResponse, 228, Plain)                   \
    X(SendNudgeRequest, 229, ErrorResponse)                           \
    X(SendNudgeResponse, 230, Plain)                                  \
    X(NudgeEvent, 231, Plain)                                         \
    X(SetTextMessagesReadTimestampsRequest, 232, ErrorResponse)       \
    X(SetTextMessagesReadTimestampsResponse, 233, Plain)              \
    X(SetPushNotificationEncryptionKeyRequest, 234, ErrorResponse | SecretArgs)\
    X(SetPushNotificationEncryptionKeyResponse, 235, Plain)           \
    X(BasicGlobalPermissionsRequest, 236, Plain)                      \
    X(BasicGlobalPermissionsResponse, 237, NoWireError)               \
    X(SetBasicGlobalPermissionsRequest, 238, ErrorResponse)           \
    X(SetBasicGlobalPermissionsResponse, 239, Plain)                  \
    X(BasicGlobalPermissionsChangedEvent, 240, Plain)                 \
    X(SetRoomNotificationsMutedRequest, 241, ErrorResponse)           \
    X(SetRoomNotificationsMutedResponse, 242, Plain)                  \
    X(RenewWebApiAccessTokenRequest, 243, Plain)                      \
    X(RenewWebApiAccessTokenResponse, 244, NoWireError | SecretArgs)  \
    X(SendScreenVideoFrameRequest, 245, ErrorResponse | Uncompressed) \
    X(SendScreenVideoFrameResponse, 246, Plain)                       \
    X(ScreenVideoFrameEvent, 247, Uncompressed)                       \
    X(SendInviteRequest, 248, ErrorResponse)                          \
    X(SendInviteResponse, 249, Plain)                                 \
    X(InviteReceivedEvent, 250, Plain)                                \
    X(AcceptInviteRequest, 251, ErrorResponse)                        \
    X(AcceptInviteResponse, 252, Plain)                               \
    X(InviteAcceptedEvent, 253, Plain)                                \
    X(DeclineInviteRequest, 254, ErrorResponse)                       \
    X(DeclineInviteResponse, 255, Plain)                              \
    X(InviteDeclinedEvent, 256, Plain)                                \
    X(ServerCrashReportsRequest, 257, Plain)                          \
    X(ServerCrashReportsResponse, 258, NoWireError)                   \
    X(DeleteServerCrashReportsRequest, 259, ErrorResponse)            \
    X(DeleteServerCrashReportsResponse, 260, Plain)                   \
    X(SetRemoteControlEnabledRequest, 261, ErrorResponse)             \
    X(SetRemoteControlEnabledResponse, 262, Plain)                    \
    X(RemoteControlEnabledEvent, 263, Plain)                          \
    X(SetIssueAssigneesRequest, 264, ErrorResponse)                   \
    X(SetIssueAssigneesResponse, 265, Plain)                          \
    X(SetAttachmentFileChecksumRequest, 266, ErrorResponse)           \
    X(SetAttachmentFileChecksumResponse, 267, Plain)                  \
    X(SetIdleStateRequest, 268, ErrorResponse)                        \
    X(SetIdleStateResponse, 269, Plain)                               \
    X(SetPresenceStatusRequest, 270, ErrorResponse)                   \
    X(SetPresenceStatusResponse, 271, Plain)                          \
    X(SetUserIntercomSummaryRequest, 272, ErrorResponse)              \
    X(SetUserIntercomSummaryResponse, 273, Plain)                     \
    X(SetTextMessageUserReactionRequest, 274, ErrorResponse)          \
    X(SetTextMessageUserReactionResponse, 275, Plain)                 \
    X(SetTextMessageTypeRequest, 276, ErrorResponse)                  \
    X(SetTextMessageTypeResponse, 277, Plain)                         \
    X(SetTextMessagePriorityRequest, 278, ErrorResponse)              \
    X(SetTextMessagePriorityResponse, 279, Plain)                     \
    X(SetIssueTypeRequest, 280, ErrorResponse)                        \
    X(SetIssueTypeResponse, 281, Plain)                               \
    X(SetIssueStatusRequest, 282, ErrorResponse)                      \
    X(SetIssueStatusResponse, 283, Plain)                             \
    X(SetMeetingDateTimeDurationRequest, 284, ErrorResponse)          \
    X(SetMeetingDateTimeDurationResponse, 285, Plain)                 \
    X(UserSessionInfosRequest, 286, Plain)                            \
    X(UserSessionInfosResponse, 287, Plain)                           \
    X(DeleteUserSessionRequest, 288, ErrorResponse)                   \
    X(DeleteUserSessionResponse, 289, Plain)                          \
    X(UserSessionCreatedEvent, 290, Plain)                            \
    X(UserSessionDeletedEvent, 291, Plain)                            \
    X(UserSessionInfoUpdatedEvent, 292, Plain)                        \
    X(BasicPublicRoomPermissionsRequest, 293, Plain)                  \
    X(BasicPublicRoomPermissionsResponse, 294, NoWireError)           \
    X(SetBasicPublicRoomPermissionsRequest, 295, ErrorResponse)       \
    X(SetBasicPublicRoomPermissionsResponse, 296, Plain)              \
    X(BasicPublicRoomPermissionsChangedEvent, 297, Plain)             \
    X(SetSpecificRoomPermissionsRequest, 298, ErrorResponse)          \
    X(SetSpecificRoomPermissionsResponse, 299, Plain)                 \
    X(SetPersonalGlobalPermissionsRequest, 300, ErrorResponse)        \
    X(SetPersonalGlobalPermissionsResponse, 301, Plain)               \
    X(SetPersonalRoomPermissionsRequest, 302, ErrorResponse)          \
    X(SetPersonalRoomPermissionsResponse, 303, Plain)                 \
    X(ForceUserToChangeItsPasswordRequest, 304, Plain)                \
    X(ForceUserToChangeItsPasswordResponse, 305, SecretArgs)          \
    X(BasicPrivateRoomPermissionsRequest, 306, Plain)                 \
    X(BasicPrivateRoomPermissionsResponse, 307, NoWireError)          \
    X(SetBasicPrivateRoomPermissionsRequest, 308, ErrorResponse)      \
    X(SetBasicPrivateRoomPermissionsResponse, 309, Plain)             \
    X(BasicPrivateRoomPermissionsChangedEvent, 310, Plain)            \
    X(KeyFrameForScreenSharingRequiredRequest, 311, Plain)            \
    X(KeyFrameForScreenSharingRequiredResponse, 312, Plain)           \
    X(KeyFrameForScreenSharingRequiredEvent, 313, Plain)              \
    X(DirectoryServerOptionsRequest, 319, Plain)                      \
    X(DirectoryServerOptionsResponse, 320, SecretArgs)                \
    X(SetDirectoryServerOptionsRequest, 321, SecretArgs)              \
    X(SetDirectoryServerOptionsResponse, 322, Plain)                  \
    X(DirectoryServerOptionsChangedEvent, 323, SecretArgs)            \
    X(ServerSslOptionsRequest, 324, Plain)                            \
    X(ServerSslOptionsResponse, 325, SecretArgs)                      \
    X(SetServerSslOptionsRequest, 326, SecretArgs)                    \
    X(SetServerSslOptionsResponse, 327, Plain)                        \
    X(ServerSslOptionsChangedEvent, 328, SecretArgs)                  \
    X(PushNotificationOptionsRequest, 329, Plain)                     \
    X(PushNotificationOptionsResponse, 330, Plain)                    \
    X(SetPushNotificationOptionsRequest, 331, Plain)                  \
    X(SetPushNotificationOptionsResponse, 332, Plain)                 \
    X(PushNotificationOptionsChangedEvent, 333, Plain)                \
    X(TestPushNotificationRequest, 334, Plain)                        \
    X(TestPushNotificationResponse, 335, Plain)                       \
    X(SmtpServerOptionsRequest, 336, Plain)                           \
    X(SmtpServerOptionsResponse, 337, SecretArgs)                     \
    X(SetSmtpServerOptionsRequest, 338, SecretArgs)                   \
    X(SetSmtpServerOptionsResponse, 339, Plain)                       \
    X(SmtpServerOptionsChangedEvent, 340, SecretArgs)                 \
    X(SendTestEmailRequest, 341, Plain)                               \
    X(SendTestEmailResponse, 342, NoWireError)                        \
    X(UserSelfRegistrationOptionsRequest, 343, Plain)                 \
    X(UserSelfRegistrationOptionsResponse, 344, Plain)                \
    X(SetUserSelfRegistrationOptionsRequest, 345, Plain)              \
    X(SetUserSelfRegistrationOptionsResponse, 346, Plain)             \
    X(UserSelfRegistrationOptionsChangedEvent, 347, Plain)            \
    X(UserSelfRegistrationRequirementsRequest, 348, Plain)            \
    X(UserSelfRegistrationRequirementsResponse, 349, NoWireError)     \
    X(UserSelfRegistrationRequest, 350, SecretArgs)                   \
    X(UserSelfRegistrationResponse, 351, NoWireError)                 \
    X(SendEmailAddressVerificationCodeRequest, 352, Plain)            \
    X(SendEmailAddressVerificationCodeResponse, 353, NoWireError)     \
    X(CheckEmailAddressVerificationCodeRequest, 354, SecretArgs)      \
    X(CheckEmailAddressVerificationCodeResponse, 355, NoWireError)    \
    X(BroadcastTextMessageRequest, 356, Plain)                        \
    X(BroadcastTextMessageResponse, 357, Plain)                       \
    X(ClearChatHistoryRequest, 360, Plain)                            \
    X(ClearChatHistoryResponse, 361, Plain)                           \
    X(ImportUsersRequest, 362, SecretArgs)                            \
    X(ImportUsersResponse, 363, Plain)                                \
    X(SetAutoAddNewUsersToRoomRequest, 364, Plain)                    \
    X(SetAutoAddNewUsersToRoomResponse, 365, Plain)                   \
    X(SetCanUsersSelfAddToRoomRequest, 366, Plain)                    \
    X(SetCanUsersSelfAddToRoomResponse, 367, Plain)                   \
    X(SetCanUsersSelfRemoveFromRoomRequest, 368, Plain)               \
    X(SetCanUsersSelfRemoveFromRoomResponse, 369, Plain)              \
    X(ClonePublicRoomRequest, 370, Plain)                             \
    X(ClonePublicRoomResponse, 371, Plain)                            \
    X(AddUserToPublicRoomsRequest, 372, ErrorResponse)                \
    X(AddUserToPublicRoomsResponse, 373, Plain)                       \
    X(MoveAttachmentToAnotherTextMessageRequest, 374, Plain)          \
    X(MoveAttachmentToAnotherTextMessageResponse, 375, Plain)         \
    X(TextMessagesInRoomRequest, 376, Plain)                          \
    X(TextMessagesInRoomResponse, 377, NoWireError)                   \
    X(NetworkMessageWithCompressedArgsDataMark, 0x7f00, Plain)
// clang-format on

namespace client_server_protocol
{
// Derived from the name by kindOf, not stored in the table. The factories compare it with the base
// class of each joined message class, so a name with the wrong last word fails to compile there.
enum class NetworkMessageKind : quint8
{
    // Also the answer for a number that has no row, such as 5, so None alone does not tell whether
    // a value is in the catalogue.
    None, // Unknown and the compression mark
    Request,
    Response,
    Event,
    Broadcast,
    Command,
};

namespace network_message_type_impl
{
// Each trait has a bit of its own, so a row combines them with `|`: LoginRequest has ErrorResponse
// | SecretArgs, 1 + 8 = 9, and UserPictureResponse has Uncompressed | NoWireError, 2 + 4 = 6. A
// new trait needs the next free power of two. The enum is unscoped so that the bare names in the
// table resolve in this namespace and combine to an integer without a cast.
enum Trait : unsigned
{
    // Zero has no bit to test, so hasTrait with Plain is false for every row; it only fills the
    // column of a row without traits.
    Plain = 0,
    ErrorResponse = 1,
    Uncompressed = 2,
    NoWireError = 4,
    SecretArgs = 8,
};

// One catalogue entry. The member order matters, because the row macro below fills the struct by
// position.
struct Row
{
    int number;
    // Views the string literal made from the enumerator's name, which lives as long as the
    // program, so a copy of the view stays valid.
    std::string_view name;
    unsigned traits;
};

// `#Name` makes the text from the same token that names the enumerator, so the two cannot drift
// apart. The comma at the end separates the rows, and the one after the last row is allowed in an
// initialiser list.
#define KORVEL_NETWORK_MESSAGE_TYPE_ROW(Name, number, traits) Row{number, #Name, traits},
// Keeps the order of the table, from Unknown at position 0 to the mark at the last position. rowOf
// and the assertions below depend on both ends. Being constexpr, it can be read by the factories
// during compilation as well as at run time.
inline constexpr Row kRows[] = {KORVEL_NETWORK_MESSAGE_TYPES(KORVEL_NETWORK_MESSAGE_TYPE_ROW)};
#undef KORVEL_NETWORK_MESSAGE_TYPE_ROW

// Equals the number of the last row, which rowsAscend checks. It is kept out of the index because
// covering it would take an array of 32513 entries for one value.
inline constexpr int kMark = 0x7f00;
// Every number but the mark is below this, so a small array finds a row without a search.
inline constexpr int kIndexSize = 378;

// Maps a number to its position in kRows, with -1 for a gap. Numbers 0 to 4 map to positions 0 to
// 4, 5 is unused and stays -1, and InitConnectionResponse with number 6 is at position 5. From
// there on number and position differ, so a number must not be used to index kRows directly.
inline constexpr std::array<qint16, kIndexSize> kRowIndex = [] {
    std::array<qint16, kIndexSize> index{};
    // The braces above leave zeros, and 0 is the position of Unknown. Without this fill each
    // unused number would be taken for Unknown instead of being absent.
    index.fill(-1);
    for (int i = 0; i < int(std::size(kRows)); ++i) {
        // Keeps the mark, 32512, from writing past the end of the array. Another number of 378 or
        // more would be skipped here as well and could not be found, which is why an assertion
        // further down compares the highest ordinary number with kIndexSize.
        if (kRows[i].number < kIndexSize)
            index[kRows[i].number] = qint16(i);
    }
    return index;
}();

// The row of that number, or nullptr.
constexpr const Row* rowOf(int number)
{
    // The mark has no slot in the index, so it is answered first, from the last position. A row
    // added after the mark would be returned in its place, but rowsAscend refuses such a table.
    if (number == kMark)
        return &kRows[std::size(kRows) - 1];
    // The bounds are tested before the array is read, and the order matters: -1 and 378 stop at
    // the first two tests, 5 passes them and stops at its -1 entry. Any int may therefore be
    // passed in, including one just read from outside the catalogue.
    if (number < 0 || number >= kIndexSize || kRowIndex[number] < 0)
        return nullptr;
    // Points into the constant table, so the result needs no release and stays valid for the whole
    // run.
    return &kRows[kRowIndex[number]];
}

// Decides by the last word of the row's name. SvcVideoFrameEventConfirmationCommand (166) contains
// Event but ends in Command, and so is a Command. Renaming a row can thus change its kind, and
// with it the base class the factories demand.
constexpr NetworkMessageKind kindOf(int number)
{
    const Row* row = rowOf(number);
    if (!row)
        return NetworkMessageKind::None;
    const std::string_view name = row->name;
    // None of the five words is an ending of another, so the order of these tests does not affect
    // the result.
    if (name.ends_with("Request"))
        return NetworkMessageKind::Request;
    if (name.ends_with("Response"))
        return NetworkMessageKind::Response;
    if (name.ends_with("Event"))
        return NetworkMessageKind::Event;
    if (name.ends_with("Broadcast"))
        return NetworkMessageKind::Broadcast;
    if (name.ends_with("Command"))
        return NetworkMessageKind::Command;
    // Unknown and the mark arrive here. So would a new row whose name ends in some other word, and
    // the factories refuse to compile a class for such a row.
    return NetworkMessageKind::None;
}

// Usable in constant expressions, where the factories choose a branch with it, and at run time,
// where the class below calls it.
constexpr bool hasTrait(int number, Trait trait)
{
    const Row* row = rowOf(number);
    // A missing row gives false for each trait, and it is tested first because the pointer is then
    // null. The `&` leaves the trait's own bit: for LoginRequest, 9 & 8 is 8 and gives true, while
    // 9 & 2 is 0 and gives false.
    return row && (row->traits & trait);
}

// The number of the response of the same stem as the request of that number, else 0 (Unknown).
constexpr int responseNumberOf(int number)
{
    // Answers events, responses and numbers without a row with 0. It also makes the next line
    // sound: the kind is Request only when a row exists, so rowOf cannot give nullptr there.
    if (kindOf(number) != NetworkMessageKind::Request)
        return 0;
    const std::string_view name = rowOf(number)->name;
    // Cuts the last word: HandshakeRequest has 16 characters, less the 7 of Request leaves the 9
    // of Handshake. The subtraction cannot wrap below zero, since the name is known to end in
    // Request.
    const std::string_view stem = name.substr(0, name.size() - std::string_view("Request").size());
    // A linear search over the names, because the response's number follows no rule: LoginRequest
    // 7 is answered by 8, but InitConnectionRequest 78 by 6. The response may stand before or
    // after its request.
    for (const Row& row : kRows) {
        // The length test makes the match exact. For UserPictureRequest (19) the stem is
        // UserPicture, and UserPicturesChecksumResponse (18) both starts with it and ends in
        // Response; without the length it would be found first. It has 28 characters where 11 + 8
        // = 19 are wanted, so the search goes on to UserPictureResponse (20).
        if (row.name.size() == stem.size() + std::string_view("Response").size() && row.name.starts_with(stem)
            && row.name.ends_with("Response"))
            return row.number;
    }
    // A request without a response of the same stem ends here. If such a request has the
    // ErrorResponse trait, the error-response factory turns this 0 into a compile error.
    return 0;
}

// Evaluated by the assertion below, so a misplaced row costs a failed build and no work at run
// time.
constexpr bool rowsAscend()
{
    for (int i = 1; i < int(std::size(kRows)); ++i) {
        // Equality fails too, so two rows cannot share a number and overwrite each other's entry
        // in kRowIndex. Gaps are accepted: 4 followed by 6 passes.
        if (kRows[i - 1].number >= kRows[i].number)
            return false;
    }
    // Pins both ends: Unknown must be 0, the value responseNumberOf gives for no response, and the
    // last row must be the one rowOf returns for kMark. Changing the mark's number means changing
    // the table and kMark together.
    return kRows[0].number == 0 && kRows[std::size(kRows) - 1].number == kMark;
}
static_assert(rowsAscend(), "the catalogue lists its values once, ascending, from Unknown to the mark");
// Checks the trait against the kind for each row of the table, joined to the factories or not,
// because it needs nothing but the name.
constexpr bool noWireErrorOnlyOnResponses()
{
    for (const Row& row : kRows) {
        // Both parts must hold for a failure, so a response without the trait passes, as does a
        // request, event or command that leaves it out.
        if ((row.traits & NoWireError) && kindOf(row.number) != NetworkMessageKind::Response)
            return false;
    }
    return true;
}
static_assert(noWireErrorOnlyOnResponses(), "only a response can leave its error off the wire");
// The row before the mark has the highest ordinary number, given that the rows ascend. Today it is
// 377 against a size of 378. Adding a row numbered 378 stops the build here until kIndexSize is
// raised to at least 379; without the check that row would exist as an enumerator but have no
// entry in the index.
static_assert(kRows[std::size(kRows) - 2].number < kIndexSize, "kIndexSize must exceed every number but the mark");
}

// Wraps one enumerator and holds nothing else; the name, kind and traits are looked up on each
// call. There is no default constructor, so a variable must be given a value from the start, as
// createFromByteArray does with Unknown.
class NetworkMessageType
{
public:
// Takes the name and number and drops the traits, so the trait names need not be visible inside
// the class.
#define KORVEL_NETWORK_MESSAGE_TYPE_ENUMERATOR(Name, number, traits) Name = number,
    // The numbers travel in front of the message arguments, so renumbering a row changes the
    // protocol, while moving to a new name does not change the bytes of the type. The fixed 16-bit
    // type lets Value hold any number from 0 to 65535, catalogued or not.
    enum Value : quint16 { KORVEL_NETWORK_MESSAGE_TYPES(KORVEL_NETWORK_MESSAGE_TYPE_ENUMERATOR) };
#undef KORVEL_NETWORK_MESSAGE_TYPE_ENUMERATOR

    // Not explicit on purpose of use: an enumerator can be passed, returned or compared wherever a
    // NetworkMessageType is expected. The value is not checked, so a number from outside should go
    // through fromInt; Value(5) would be stored as it is.
    constexpr NetworkMessageType(Value value) : m_value(value) {}
    // Gives the enum itself, which a switch can take with the enumerators as case labels.
    constexpr Value value() const { return m_value; }
    // The plain number, also for a value that names no row; the factories use it to log such a
    // type.
    constexpr quint16 intValue() const { return m_value; }

    // The value of that number (Unknown and the mark included); any other number is logged as
    // "Unexpected value:" and gives Unknown.
    static NetworkMessageType fromInt(int intValue);
    // The enumerator's name; a value outside the catalogue is logged and named in decimal.
    QString name() const;

    // Looks the row up and compares word endings on each call; nothing is cached in the object.
    NetworkMessageKind kind() const { return network_message_type_impl::kindOf(m_value); }
    // False only for the picture and media types the envelope writer never compresses.
    bool isArgsCompressionAllowed() const
    {
        // The trait is a prohibition, hence the negation: a Plain row gives true, and so do
        // Unknown, the mark and a number without a row. CameraSnapshotBroadcast (51) gives false.
        return !network_message_type_impl::hasTrait(m_value, network_message_type_impl::Uncompressed);
    }
    // True for the requests whose refusal is answered with an error response of responseType().
    bool hasErrorResponse() const
    {
        // False does not mean that no response type exists: PresenceStatusesRequest (14) has none
        // of this trait but is still paired with PresenceStatusesResponse (15).
        return network_message_type_impl::hasTrait(m_value, network_message_type_impl::ErrorResponse);
    }
    // For a response whose argument list has no ResponseError (its request id, then its fields).
    bool isErrorOffTheWire() const
    {
        // This concerns the argument list only. PingResponse (4) has the trait and is still the
        // class built as the error response to PingRequest (3).
        return network_message_type_impl::hasTrait(m_value, network_message_type_impl::NoWireError);
    }
    // True when a wrong argument list of this type must be logged by its shape only.
    bool hasSecretArgs() const
    {
        // The trait belongs to a single message, not to a request and response pair:
        // CreateUserRequest (90) has it and CreateUserResponse (91) does not.
        return network_message_type_impl::hasTrait(m_value, network_message_type_impl::SecretArgs);
    }
    // For a request the response of the same stem (InitConnectionRequest 78 gives 6); else Unknown.
    NetworkMessageType responseType() const
    {
        // The cast is valid for each result, since responseNumberOf gives either a row's number or
        // 0, which is Unknown. At run time each call searches the names, while the error-response
        // factory does the same search during compilation.
        return Value(network_message_type_impl::responseNumberOf(m_value));
    }

    // Every value, Unknown and the mark included, ascending; one set for the whole process.
    static const FlatSet<NetworkMessageType>& allValues();

    // Needed beside the ordering below, because a hand-written `<=>` does not supply `==`. An
    // enumerator on either side is converted by the constructor.
    friend constexpr bool operator==(NetworkMessageType a, NetworkMessageType b) { return a.m_value == b.m_value; }
    // Orders by number, the same order as the table, and supplies `<`, `>`, `<=` and `>=`. The
    // order is strong: two types that compare equal hold the same number and cannot be told apart.
    friend constexpr std::strong_ordering operator<=>(NetworkMessageType a, NetworkMessageType b)
    {
        return quint16(a.m_value) <=> quint16(b.m_value);
    }
    // Lets the type serve as a key in Qt's hash containers, which find this friend through its
    // argument. It agrees with `==`: equal numbers give equal hashes for the same seed.
    friend size_t qHash(NetworkMessageType type, size_t seed = 0) noexcept
    {
        // The leading `::` picks Qt's global overloads, and the cast settles on the one for a
        // 64-bit integer.
        return ::qHash(qint64(type.m_value), seed);
    }

private:
    // The whole state of the object, two bytes wide. No member function changes it after
    // construction; assignment of another NetworkMessageType replaces it.
    Value m_value;
};
}
