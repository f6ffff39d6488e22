#pragma once

// The table of message classes that exist: one include line per header (see NetworkMessageClass.h
// and, for adding a class, NetworkMessageType.h). The factories, and the tests, the fuzz target and
// the benchmark that walk the catalogue (NetworkMessageCatalogue.h), see exactly these. Each family
// of messages keeps its own section, so families land side by side.

// Connection, login and session.

#include <client_server_protocol/src/DataSyncRequiredEvent.h>
#include <client_server_protocol/src/HandshakeRequest.h>
#include <client_server_protocol/src/HandshakeResponse.h>
#include <client_server_protocol/src/InitConnectionRequest.h>
#include <client_server_protocol/src/InitConnectionResponse.h>
#include <client_server_protocol/src/LoginRequest.h>
#include <client_server_protocol/src/LoginResponse.h>
#include <client_server_protocol/src/LogoutRequest.h>
#include <client_server_protocol/src/PingRequest.h>
#include <client_server_protocol/src/PingResponse.h>
#include <client_server_protocol/src/ServerErrorEvent.h>
#include <client_server_protocol/src/SimulateServerCrashRequest.h>
#include <client_server_protocol/src/UdpCryptKeyChangedEvent.h>


// Text messages and synchronisation.

#include <client_server_protocol/src/AttachmentIdToLastModifiedRequest.h>
#include <client_server_protocol/src/AttachmentPagesRequest.h>
#include <client_server_protocol/src/AttachmentSummaryChecksumsRequest.h>
#include <client_server_protocol/src/AttachmentsRequest.h>
#include <client_server_protocol/src/BroadcastTextMessageRequest.h>
#include <client_server_protocol/src/ClearChatHistoryRequest.h>
#include <client_server_protocol/src/CreateTextMessageRequest.h>
#include <client_server_protocol/src/CreateTextMessageResponse.h>
#include <client_server_protocol/src/DeleteTextMessageRequest.h>
#include <client_server_protocol/src/LatestTextMessagesInRoomRequest.h>
#include <client_server_protocol/src/LatestTextMessagesInRoomResponse.h>
#include <client_server_protocol/src/RoomsByRoomIdsRequest.h>
#include <client_server_protocol/src/SendNudgeRequest.h>
#include <client_server_protocol/src/SetIssueAssigneesRequest.h>
#include <client_server_protocol/src/SetIssueStatusRequest.h>
#include <client_server_protocol/src/SetIssueTypeRequest.h>
#include <client_server_protocol/src/SetMeetingDateTimeDurationRequest.h>
#include <client_server_protocol/src/SetTextMessagePriorityRequest.h>
#include <client_server_protocol/src/SetTextMessageTypeRequest.h>
#include <client_server_protocol/src/SetTextMessageUserReactionRequest.h>
#include <client_server_protocol/src/SetTextMessagesReadTimestampsRequest.h>
#include <client_server_protocol/src/TextMessageIdToLastModifiedRequest.h>
#include <client_server_protocol/src/TextMessageIdToLastModifiedResponse.h>
#include <client_server_protocol/src/TextMessagePagesRequest.h>
#include <client_server_protocol/src/TextMessagePagesResponse.h>
#include <client_server_protocol/src/TextMessageSummaryChecksumsRequest.h>
#include <client_server_protocol/src/TextMessageSummaryChecksumsResponse.h>
#include <client_server_protocol/src/TextMessagesInRoomRequest.h>
#include <client_server_protocol/src/TextMessagesInRoomResponse.h>
#include <client_server_protocol/src/TextMessagesRequest.h>
#include <client_server_protocol/src/TextMessagesResponse.h>
#include <client_server_protocol/src/UpdateTextMessageRequest.h>
#include <client_server_protocol/src/UpdateTextMessageResponse.h>
#include <client_server_protocol/src/UserPictureRequest.h>
#include <client_server_protocol/src/UserPicturesChecksumRequest.h>
#include <client_server_protocol/src/UserThumbnailsRequest.h>
#include <client_server_protocol/src/UsersByUserIdsRequest.h>
#include <client_server_protocol/src/UsersToRoomsChartRequest.h>

// Users, rooms and permissions.

#include <client_server_protocol/src/AddUserToPublicRoomRequest.h>
#include <client_server_protocol/src/AddUserToPublicRoomsRequest.h>
#include <client_server_protocol/src/AddUserToPublicRoomsResponse.h>
#include <client_server_protocol/src/BasicGlobalPermissionsRequest.h>
#include <client_server_protocol/src/BasicGlobalPermissionsResponse.h>
#include <client_server_protocol/src/BasicPrivateRoomPermissionsRequest.h>
#include <client_server_protocol/src/BasicPrivateRoomPermissionsResponse.h>
#include <client_server_protocol/src/BasicPublicRoomPermissionsRequest.h>
#include <client_server_protocol/src/BasicPublicRoomPermissionsResponse.h>
#include <client_server_protocol/src/ClonePublicRoomRequest.h>
#include <client_server_protocol/src/ClonePublicRoomResponse.h>
#include <client_server_protocol/src/CreatePrivateRoomRequest.h>
#include <client_server_protocol/src/CreatePrivateRoomResponse.h>
#include <client_server_protocol/src/CreatePublicRoomRequest.h>
#include <client_server_protocol/src/CreatePublicRoomResponse.h>
#include <client_server_protocol/src/CreateUserRequest.h>
#include <client_server_protocol/src/CreateUserResponse.h>
#include <client_server_protocol/src/DeleteRoomRequest.h>
#include <client_server_protocol/src/ForceUserToChangeItsPasswordRequest.h>
#include <client_server_protocol/src/ForceUserToChangeItsPasswordResponse.h>
#include <client_server_protocol/src/ImportUsersRequest.h>
#include <client_server_protocol/src/ImportUsersResponse.h>
#include <client_server_protocol/src/RemoveUserFromPublicRoomRequest.h>
#include <client_server_protocol/src/RenamePublicRoomRequest.h>
#include <client_server_protocol/src/RenewWebApiAccessTokenRequest.h>
#include <client_server_protocol/src/RenewWebApiAccessTokenResponse.h>
#include <client_server_protocol/src/RoomsByRoomIdsResponse.h>
#include <client_server_protocol/src/SearchUserRequest.h>
#include <client_server_protocol/src/SearchUserResponse.h>
#include <client_server_protocol/src/SendTestEmailRequest.h>
#include <client_server_protocol/src/SendTestEmailResponse.h>
#include <client_server_protocol/src/SetAutoAddNewUsersToRoomRequest.h>
#include <client_server_protocol/src/SetBasicGlobalPermissionsRequest.h>
#include <client_server_protocol/src/SetBasicPrivateRoomPermissionsRequest.h>
#include <client_server_protocol/src/SetBasicPublicRoomPermissionsRequest.h>
#include <client_server_protocol/src/SetCanUsersSelfAddToRoomRequest.h>
#include <client_server_protocol/src/SetCanUsersSelfRemoveFromRoomRequest.h>
#include <client_server_protocol/src/SetPersonalGlobalPermissionsRequest.h>
#include <client_server_protocol/src/SetPersonalRoomPermissionsRequest.h>
#include <client_server_protocol/src/SetPublicRoomModeratorRequest.h>
#include <client_server_protocol/src/SetRoomArchivedRequest.h>
#include <client_server_protocol/src/SetRoomNotificationsMutedRequest.h>
#include <client_server_protocol/src/SetRoomPinnedRequest.h>
#include <client_server_protocol/src/SetSpecificRoomPermissionsRequest.h>
#include <client_server_protocol/src/SetUserAdminRoleRequest.h>
#include <client_server_protocol/src/SetUserNameRequest.h>
#include <client_server_protocol/src/SetUserNameResponse.h>
#include <client_server_protocol/src/SetUserPasswordRequest.h>
#include <client_server_protocol/src/SetUserPasswordResponse.h>
#include <client_server_protocol/src/SetUserPictureRequest.h>
#include <client_server_protocol/src/SetUserProfileFieldsRequest.h>
#include <client_server_protocol/src/SetUserStatusRequest.h>
#include <client_server_protocol/src/UserPictureResponse.h>
#include <client_server_protocol/src/UserPicturesChecksumResponse.h>
#include <client_server_protocol/src/UserThumbnailsResponse.h>
#include <client_server_protocol/src/UsersByUserIdsResponse.h>
#include <client_server_protocol/src/UsersToRoomsChartResponse.h>


// Attachments and their transfer.

#include <client_server_protocol/src/AppendAttachmentChunkRequest.h>
#include <client_server_protocol/src/AppendAttachmentChunkResponse.h>
#include <client_server_protocol/src/AttachmentChunkRequest.h>
#include <client_server_protocol/src/AttachmentChunkResponse.h>
#include <client_server_protocol/src/AttachmentFileInfoRequest.h>
#include <client_server_protocol/src/AttachmentFileInfoResponse.h>
#include <client_server_protocol/src/AttachmentIdToLastModifiedResponse.h>
#include <client_server_protocol/src/AttachmentPagesResponse.h>
#include <client_server_protocol/src/AttachmentSummaryChecksumsResponse.h>
#include <client_server_protocol/src/AttachmentThumbnailRequest.h>
#include <client_server_protocol/src/AttachmentThumbnailResponse.h>
#include <client_server_protocol/src/AttachmentsResponse.h>
#include <client_server_protocol/src/CreateAttachmentRequest.h>
#include <client_server_protocol/src/CreateAttachmentResponse.h>
#include <client_server_protocol/src/DeleteAttachmentRequest.h>
#include <client_server_protocol/src/MoveAttachmentToAnotherTextMessageRequest.h>
#include <client_server_protocol/src/RenameAttachmentRequest.h>
#include <client_server_protocol/src/SetAttachmentFileChecksumRequest.h>
#include <client_server_protocol/src/SetAttachmentThumbnailRequest.h>
#include <client_server_protocol/src/UpdateAttachmentStateRequest.h>


// Sessions, presence, media frames and calls.

#include <client_server_protocol/src/AcceptCallRequest.h>
#include <client_server_protocol/src/DeleteUserSessionRequest.h>
#include <client_server_protocol/src/EndCallRequest.h>
#include <client_server_protocol/src/KeyFrameForScreenSharingRequiredEvent.h>
#include <client_server_protocol/src/KeyFrameForScreenSharingRequiredRequest.h>
#include <client_server_protocol/src/NudgeEvent.h>
#include <client_server_protocol/src/PingScoresRequest.h>
#include <client_server_protocol/src/PingScoresResponse.h>
#include <client_server_protocol/src/PingTimesRequest.h>
#include <client_server_protocol/src/PingTimesResponse.h>
#include <client_server_protocol/src/PresenceStatusChangedEvent.h>
#include <client_server_protocol/src/PresenceStatusesRequest.h>
#include <client_server_protocol/src/PresenceStatusesResponse.h>
#include <client_server_protocol/src/RemoteControlEnabledEvent.h>
#include <client_server_protocol/src/ScreenSharingFinishedEvent.h>
#include <client_server_protocol/src/ScreenVideoFrameEvent.h>
#include <client_server_protocol/src/SendScreenVideoFrameRequest.h>
#include <client_server_protocol/src/SetIdleStateRequest.h>
#include <client_server_protocol/src/SetPresenceStatusRequest.h>
#include <client_server_protocol/src/SetPushNotificationEncryptionKeyRequest.h>
#include <client_server_protocol/src/SetRemoteControlEnabledRequest.h>
#include <client_server_protocol/src/SetUserIntercomSummaryRequest.h>
#include <client_server_protocol/src/SetUserSessionSettingsRequest.h>
#include <client_server_protocol/src/SetVoIPDeviceTokenRequest.h>
#include <client_server_protocol/src/StartCallRequest.h>
#include <client_server_protocol/src/SvcVideoFrameEvent.h>
#include <client_server_protocol/src/TransmitSvcVideoFrameRequest.h>
#include <client_server_protocol/src/TransmitSvcVideoFrameResponse.h>
#include <client_server_protocol/src/UserIntercomSummariesRequest.h>
#include <client_server_protocol/src/UserIntercomSummariesResponse.h>
#include <client_server_protocol/src/UserSessionInfosRequest.h>
#include <client_server_protocol/src/UserSessionInfosResponse.h>


// Self-registration, server options and health.

#include <client_server_protocol/src/CheckEmailAddressVerificationCodeRequest.h>
#include <client_server_protocol/src/CheckEmailAddressVerificationCodeResponse.h>
#include <client_server_protocol/src/DeleteServerCrashReportsRequest.h>
#include <client_server_protocol/src/DirectoryServerOptionsRequest.h>
#include <client_server_protocol/src/DirectoryServerOptionsResponse.h>
#include <client_server_protocol/src/IsUserNameAvailableRequest.h>
#include <client_server_protocol/src/IsUserNameAvailableResponse.h>
#include <client_server_protocol/src/PushNotificationOptionsRequest.h>
#include <client_server_protocol/src/PushNotificationOptionsResponse.h>
#include <client_server_protocol/src/SendEmailAddressVerificationCodeRequest.h>
#include <client_server_protocol/src/SendEmailAddressVerificationCodeResponse.h>
#include <client_server_protocol/src/ServerCrashReportsRequest.h>
#include <client_server_protocol/src/ServerCrashReportsResponse.h>
#include <client_server_protocol/src/ServerHealthRequest.h>
#include <client_server_protocol/src/ServerHealthResponse.h>
#include <client_server_protocol/src/ServerSslOptionsRequest.h>
#include <client_server_protocol/src/ServerSslOptionsResponse.h>
#include <client_server_protocol/src/SetDirectoryServerOptionsRequest.h>
#include <client_server_protocol/src/SetPushNotificationOptionsRequest.h>
#include <client_server_protocol/src/SetServerSslOptionsRequest.h>
#include <client_server_protocol/src/SetSmtpServerOptionsRequest.h>
#include <client_server_protocol/src/SetUserSelfRegistrationOptionsRequest.h>
#include <client_server_protocol/src/SmtpServerOptionsRequest.h>
#include <client_server_protocol/src/SmtpServerOptionsResponse.h>
#include <client_server_protocol/src/TestPushNotificationRequest.h>
#include <client_server_protocol/src/UserSelfRegistrationOptionsRequest.h>
#include <client_server_protocol/src/UserSelfRegistrationOptionsResponse.h>
#include <client_server_protocol/src/UserSelfRegistrationRequest.h>
#include <client_server_protocol/src/UserSelfRegistrationRequirementsRequest.h>
#include <client_server_protocol/src/UserSelfRegistrationRequirementsResponse.h>
#include <client_server_protocol/src/UserSelfRegistrationResponse.h>

// The second half: calls, intercom, entity changes, option changes and media.

#include <client_server_protocol/src/AcceptInviteRequest.h>
#include <client_server_protocol/src/AcceptInviteResponse.h>
#include <client_server_protocol/src/AttachmentChecksumCalculationProgressBroadcast.h>
#include <client_server_protocol/src/AttachmentCreatedEvent.h>
#include <client_server_protocol/src/AttachmentDeletedEvent.h>
#include <client_server_protocol/src/AttachmentUpdatedEvent.h>
#include <client_server_protocol/src/AttachmentUploadProgressEvent.h>
#include <client_server_protocol/src/AudioFrameEvent.h>
#include <client_server_protocol/src/BasicGlobalPermissionsChangedEvent.h>
#include <client_server_protocol/src/BasicPrivateRoomPermissionsChangedEvent.h>
#include <client_server_protocol/src/BasicPublicRoomPermissionsChangedEvent.h>
#include <client_server_protocol/src/CallAcceptedEvent.h>
#include <client_server_protocol/src/CallEndedEvent.h>
#include <client_server_protocol/src/CameraSnapshotBroadcast.h>
#include <client_server_protocol/src/DeclineInviteRequest.h>
#include <client_server_protocol/src/DeclineInviteResponse.h>
#include <client_server_protocol/src/DirectoryServerOptionsChangedEvent.h>
#include <client_server_protocol/src/IncomingCallEvent.h>
#include <client_server_protocol/src/InviteAcceptedEvent.h>
#include <client_server_protocol/src/InviteDeclinedEvent.h>
#include <client_server_protocol/src/InviteReceivedEvent.h>
#include <client_server_protocol/src/NotifyScreenSharingFinishedCommand.h>
#include <client_server_protocol/src/PushNotificationOptionsChangedEvent.h>
#include <client_server_protocol/src/RemoteUserInputEvent.h>
#include <client_server_protocol/src/SendInviteRequest.h>
#include <client_server_protocol/src/SendInviteResponse.h>
#include <client_server_protocol/src/ServerSslOptionsChangedEvent.h>
#include <client_server_protocol/src/SmtpServerOptionsChangedEvent.h>
#include <client_server_protocol/src/SvcVideoFrameEventConfirmationCommand.h>
#include <client_server_protocol/src/TextMessageCreatedEvent.h>
#include <client_server_protocol/src/TextMessageDeletedEvent.h>
#include <client_server_protocol/src/TextMessageUpdatedEvent.h>
#include <client_server_protocol/src/TransmitAudioFrameCommand.h>
#include <client_server_protocol/src/TypingStateBroadcast.h>
#include <client_server_protocol/src/UserIntercomSummaryUpdatedEvent.h>
#include <client_server_protocol/src/UserPictureChangedEvent.h>
#include <client_server_protocol/src/UserSelfRegistrationOptionsChangedEvent.h>
#include <client_server_protocol/src/UserSessionCreatedEvent.h>
#include <client_server_protocol/src/UserSessionDeletedEvent.h>
#include <client_server_protocol/src/UserSessionInfoUpdatedEvent.h>
