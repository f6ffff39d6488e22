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


// Users, rooms and permissions.


// Attachments and their transfer.


// Sessions, presence, media frames and calls.


// Self-registration, server options and health.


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
