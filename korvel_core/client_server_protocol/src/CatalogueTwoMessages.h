#pragma once

// The second half of the catalogue (calls, invites, intercom, entity changes, option changes,
// media): the family's message classes, each declared from its field list (MessageFields.h) under
// the comment that gives its wire layout and quirks; their bodies are in CatalogueTwoMessages.cpp.
// Plain values like every message; any thread.

#include <client_server_protocol/src/CallEndReason.h>
#include <client_server_protocol/src/MessageFields.h>

#include <persistent_data_entities/Attachment.h>
#include <persistent_data_entities/DirectoryServerOptions.h>
#include <persistent_data_entities/GlobalPermissions.h>
#include <persistent_data_entities/PushNotificationOptions.h>
#include <persistent_data_entities/RoomPermissions.h>
#include <persistent_data_entities/ServerSslOptions.h>
#include <persistent_data_entities/SmtpServerOptions.h>
#include <persistent_data_entities/TextMessage.h>
#include <persistent_data_entities/UserIntercomSummary.h>
#include <persistent_data_entities/UserPicture.h>
#include <persistent_data_entities/UserSelfRegistrationOptions.h>
#include <persistent_data_entities/UserSessionInfo.h>

// The serializers that fields name as codecs are needed whole only where the bodies are compiled: the
// family's source includes them.
namespace client_server_protocol_impl
{
class UserPictureSerializer;
class UserSessionInfoSerializer;
}

namespace client_server_protocol
{
class AttachmentSerializer;
class TextMessageSerializer;

// Calls.

// Server to the callee's sessions: a call rings in a room. The call id is chosen by the calling
// client and opaque here; the debug text shows it in hexadecimal.
#define KORVEL_FIELDS_IncomingCallEvent(F) \
    F(QByteArray, callId, {}, Hex)         \
    F(qint64, roomId, 0, Plain)            \
    F(qint64, callerUserId, 0, Plain)
KORVEL_EVENT_CLASS(IncomingCallEvent)

// Server to the call's parties: the callee accepted the call.
#define KORVEL_FIELDS_CallAcceptedEvent(F) \
    F(QByteArray, callId, {}, Hex)
KORVEL_EVENT_CLASS(CallAcceptedEvent)

// Server to the call's parties: the call ended, and why. The reason is one signed byte; an
// unknown one arrives as Failed (logged) and never makes the event null.
#define KORVEL_FIELDS_CallEndedEvent(F)                                \
    F(QByteArray, callId, {}, Hex)                                     \
    F(CallEndReason, reason, CallEndReason::Failed, EnumByName<qint8>)
KORVEL_EVENT_CLASS(CallEndedEvent)

// Invites.

// Client to server: the sender invites the recipient into the room. The server has no handler for
// it and refuses it with a SendInviteResponse.
#define KORVEL_FIELDS_SendInviteRequest(F) \
    F(qint64, roomId, 0, Plain)            \
    F(qint64, recipientUserId, 0, Plain)
KORVEL_REQUEST_CLASS(SendInviteRequest)

// Server to client: the answer to a SendInviteRequest, which the server refuses through the
// error-response factory, since it handles no invitations. Its wire form is the Response base's.
KORVEL_FIELDLESS_RESPONSE_CLASS(SendInviteResponse)

// To the recipient: the sender invited it into the room. In the catalogue; the server builds
// none.
#define KORVEL_FIELDS_InviteReceivedEvent(F) \
    F(qint64, roomId, 0, Plain)              \
    F(qint64, senderUserId, 0, Plain)
KORVEL_EVENT_CLASS(InviteReceivedEvent)

// Client to server: the recipient accepts the sender's invitation into the room. The server has no
// handler for it and refuses it with an AcceptInviteResponse.
#define KORVEL_FIELDS_AcceptInviteRequest(F) \
    F(qint64, roomId, 0, Plain)              \
    F(qint64, senderUserId, 0, Plain)
KORVEL_REQUEST_CLASS(AcceptInviteRequest)

// Server to client: the answer to a AcceptInviteRequest, which the server refuses through the
// error-response factory, since it handles no invitations. Its wire form is the Response base's.
KORVEL_FIELDLESS_RESPONSE_CLASS(AcceptInviteResponse)

// To the sender: the recipient accepted the invitation into the room. In the catalogue; the
// server builds none.
#define KORVEL_FIELDS_InviteAcceptedEvent(F) \
    F(qint64, roomId, 0, Plain)              \
    F(qint64, recipientUserId, 0, Plain)
KORVEL_EVENT_CLASS(InviteAcceptedEvent)

// Client to server: the recipient declines the sender's invitation into the room. The server has no
// handler for it and refuses it with a DeclineInviteResponse.
#define KORVEL_FIELDS_DeclineInviteRequest(F) \
    F(qint64, roomId, 0, Plain)               \
    F(qint64, senderUserId, 0, Plain)
KORVEL_REQUEST_CLASS(DeclineInviteRequest)

// Server to client: the answer to a DeclineInviteRequest, which the server refuses through the
// error-response factory, since it handles no invitations. Its wire form is the Response base's.
KORVEL_FIELDLESS_RESPONSE_CLASS(DeclineInviteResponse)

// To the sender: the recipient declined the invitation into the room. In the catalogue; the
// server builds none.
#define KORVEL_FIELDS_InviteDeclinedEvent(F) \
    F(qint64, roomId, 0, Plain)              \
    F(qint64, recipientUserId, 0, Plain)
KORVEL_EVENT_CLASS(InviteDeclinedEvent)

// Intercom.

// Server to the user's and the room peers' connections: the user's merged intercom summary, whole.
// Each peer set travels as its room ids, ascending without repeats; a received list is normalised
// so, and the summary read is never null (its null flag does not travel).
namespace message_fields
{
// The summary as five elements: Int64 user id, then the four peer sets as Int64List room ids.
struct IntercomSummaryElements : Plain
{
    static constexpr int kWidth = 5;
    static bool read(const ArgList& args, qint64 index, UserIntercomSummary* out);
    static void write(ArgList& args, const UserIntercomSummary& summary);
};
}

#define KORVEL_FIELDS_UserIntercomSummaryUpdatedEvent(F) \
    F(UserIntercomSummary, userIntercomSummary, {}, IntercomSummaryElements)
KORVEL_EVENT_CLASS(UserIntercomSummaryUpdatedEvent)

// Entity changes.

// Server to every session of the room's members: a new text message, whole, in its single-message
// form. Two elements on the wire, the second always empty and never read, so a list of one reads.
#define KORVEL_FIELDS_TextMessageCreatedEvent(F)                       \
    F(TextMessage, textMessage, {}, Serialized<TextMessageSerializer>)
KORVEL_EVENT_CLASS(TextMessageCreatedEvent)

// Server to the room's connections: a changed text message, whole, in its single-message form. Two
// elements on the wire, the second always empty and never read, so a list of one reads.
#define KORVEL_FIELDS_TextMessageUpdatedEvent(F)                       \
    F(TextMessage, textMessage, {}, Serialized<TextMessageSerializer>)
KORVEL_EVENT_CLASS(TextMessageUpdatedEvent)

// Server to the room's connections: a text message was deleted.
#define KORVEL_FIELDS_TextMessageDeletedEvent(F) \
    F(qint64, textMessageId, 0, Plain)
KORVEL_EVENT_CLASS(TextMessageDeletedEvent)

// Server to the room's connections: a new attachment, whole. Null only when the attachment's bytes
// do not read; empty bytes are a null attachment in an event that is not null.
#define KORVEL_FIELDS_AttachmentCreatedEvent(F)                     \
    F(Attachment, attachment, {}, Serialized<AttachmentSerializer>)
KORVEL_EVENT_CLASS(AttachmentCreatedEvent)

// Server to the room's connections: a changed attachment, whole. Null only when the attachment's
// bytes do not read; empty bytes are a null attachment in an event that is not null.
#define KORVEL_FIELDS_AttachmentUpdatedEvent(F)                     \
    F(Attachment, attachment, {}, Serialized<AttachmentSerializer>)
KORVEL_EVENT_CLASS(AttachmentUpdatedEvent)

// Server to the room's connections: an attachment was deleted.
#define KORVEL_FIELDS_AttachmentDeletedEvent(F) \
    F(qint64, attachmentId, 0, Plain)
KORVEL_EVENT_CLASS(AttachmentDeletedEvent)

// Server to the connections of the attachment's room: how many bytes of the attachment's file the
// server has processed so far, received during the upload or checksummed while it verifies the file.
#define KORVEL_FIELDS_AttachmentUploadProgressEvent(F) \
    F(qint64, attachmentId, 0, Plain)                  \
    F(qint64, numberOfBytesDone, 0, Plain)
KORVEL_EVENT_CLASS(AttachmentUploadProgressEvent)

// Client to server, relayed to the room's connections: how many bytes of the attachment's file the
// sending client has checksummed so far.
#define KORVEL_FIELDS_AttachmentChecksumCalculationProgressBroadcast(F) \
    F(qint64, attachmentId, 0, Plain)                                   \
    F(qint64, numberOfBytesDone, 0, Plain)
KORVEL_EVENT_CLASS(AttachmentChecksumCalculationProgressBroadcast)

// Server to the users who see the user: the user's new picture, whole and never compressed. The
// debug text gives the image's length, never its bytes.
#define KORVEL_FIELDS_UserPictureChangedEvent(F)                                                    \
    F(UserPicture, userPicture, {}, Serialized<client_server_protocol_impl::UserPictureSerializer>)
KORVEL_EVENT_CLASS(UserPictureChangedEvent)

// Server to the user's connections: a new session of the user, named by its id hash.
#define KORVEL_FIELDS_UserSessionCreatedEvent(F)                                                                \
    F(UserSessionInfo, userSessionInfo, {}, Serialized<client_server_protocol_impl::UserSessionInfoSerializer>)
KORVEL_EVENT_CLASS(UserSessionCreatedEvent)

// Server to the user's connections: a session of the user changed, named by its id hash.
#define KORVEL_FIELDS_UserSessionInfoUpdatedEvent(F)                                                            \
    F(UserSessionInfo, userSessionInfo, {}, Serialized<client_server_protocol_impl::UserSessionInfoSerializer>)
KORVEL_EVENT_CLASS(UserSessionInfoUpdatedEvent)

// Server to the user's connections: a session of the user ended, named by its id hash (any length
// is taken as it comes); the session id itself never travels.
#define KORVEL_FIELDS_UserSessionDeletedEvent(F) \
    F(QByteArray, userSessionIdHash, {}, Hex)
KORVEL_EVENT_CLASS(UserSessionDeletedEvent)

// Client to server, relayed to the room's connections except the sender's: the user starts or stops
// typing, a new message (edited id -1) or an edit of one. The edited id is the catalogue's one
// optional field: written only when it is not -1, read only when the list has a fourth element.
#define KORVEL_FIELDS_TypingStateBroadcast(F)                  \
    F(qint64, userId, 0, Plain)                                \
    F(qint64, roomId, 0, Plain)                                \
    F(bool, isTyping, false, Plain)                            \
    F(qint64, editingTextMessageId, -1, TailUnless<-1>)
KORVEL_EVENT_CLASS(TypingStateBroadcast)

// Option and permission changes.

// Server to every connection with a session: the server-wide basic permissions of every user,
// whole. Bytes that are no permission map make the event null, which holds all Inherited. The
// debug text has no null entry, so a null event still shows its permissions.
#define KORVEL_FIELDS_BasicGlobalPermissionsChangedEvent(F)         \
    F(GlobalPermissions, basicGlobalPermissions, {}, CheckedRecord)
KORVEL_EVENT_CLASS(BasicGlobalPermissionsChangedEvent)

// Server to every connection with a session: the basic permissions of every public room, whole.
// Bytes that are no permission map make the event null, which holds all Inherited. The debug text
// has no null entry, so a null event still shows its permissions.
#define KORVEL_FIELDS_BasicPublicRoomPermissionsChangedEvent(F)       \
    F(RoomPermissions, basicPublicRoomPermissions, {}, CheckedRecord)
KORVEL_EVENT_CLASS(BasicPublicRoomPermissionsChangedEvent)

// Server to every connection with a session: the basic permissions of every private room, whole.
// Bytes that are no permission map make the event null, which holds all Inherited. The debug text
// has no null entry, so a null event still shows its permissions.
#define KORVEL_FIELDS_BasicPrivateRoomPermissionsChangedEvent(F)       \
    F(RoomPermissions, basicPrivateRoomPermissions, {}, CheckedRecord)
KORVEL_EVENT_CLASS(BasicPrivateRoomPermissionsChangedEvent)

// Server to administrators' connections: the directory server options, whole. The constructor
// empties the directory administrator's password, so no sender can leak it. Bytes that are no
// record give an event that is not null carrying a null record.
#define KORVEL_FIELDS_DirectoryServerOptionsChangedEvent(F)                 \
    F(DirectoryServerOptions, directoryServerOptions, {}, SecretlessRecord)
KORVEL_EVENT_CLASS(DirectoryServerOptionsChangedEvent)

// Server to administrators' connections: the push notification options, whole. Bytes that are no
// record give an event that is not null carrying a null record.
#define KORVEL_FIELDS_PushNotificationOptionsChangedEvent(F)        \
    F(PushNotificationOptions, pushNotificationOptions, {}, Record)
KORVEL_EVENT_CLASS(PushNotificationOptionsChangedEvent)

// Server to administrators' connections: the listener's TLS options, whole. The constructor empties
// the private key and its pass phrase, so no sender can leak them. Bytes that are no record give an
// event that is not null carrying a null record.
#define KORVEL_FIELDS_ServerSslOptionsChangedEvent(F)           \
    F(ServerSslOptions, serverSslOptions, {}, SecretlessRecord)
KORVEL_EVENT_CLASS(ServerSslOptionsChangedEvent)

// Server to administrators' connections: the SMTP server options, whole. The constructor empties
// the SMTP password, so no sender can leak it. Bytes that are no record give an event that is not
// null carrying a null record.
#define KORVEL_FIELDS_SmtpServerOptionsChangedEvent(F)            \
    F(SmtpServerOptions, smtpServerOptions, {}, SecretlessRecord)
KORVEL_EVENT_CLASS(SmtpServerOptionsChangedEvent)

// The self-registration options, whole; part of the catalogue, never built by the server. Bytes
// that are no record give an event that is not null carrying a null record.
#define KORVEL_FIELDS_UserSelfRegistrationOptionsChangedEvent(F)            \
    F(UserSelfRegistrationOptions, userSelfRegistrationOptions, {}, Record)
KORVEL_EVENT_CLASS(UserSelfRegistrationOptionsChangedEvent)

// Media.

// Client to server inside a UDP datagram: one encoded audio frame, opaque here and never
// compressed. The debug text gives the frame's size only.
#define KORVEL_FIELDS_TransmitAudioFrameCommand(F) \
    F(QByteArray, serializedAudioFrame, {}, Size)
KORVEL_EVENT_CLASS(TransmitAudioFrameCommand)

// Server to clients inside UDP datagrams: a sender's audio frame as received, with the sender's
// audio channel as the relay keeps it. Never compressed; the debug text gives the frame's size only.
#define KORVEL_FIELDS_AudioFrameEvent(F)          \
    F(qint64, senderUserId, 0, Plain)             \
    F(qint32, audioChannelId, 0, Plain)           \
    F(QByteArray, serializedAudioFrame, {}, Size)
KORVEL_EVENT_CLASS(AudioFrameEvent)

// Client to server, relayed to other users' connections: an encoded camera image of the user, never
// compressed and opaque here. The debug text gives the image's size only.
#define KORVEL_FIELDS_CameraSnapshotBroadcast(F)     \
    F(qint64, userId, 0, Plain)                      \
    F(QByteArray, cameraSnapshotImageData, {}, Size)
KORVEL_EVENT_CLASS(CameraSnapshotBroadcast)

// Client to server: the client received the SVC video frame event of that id, at its own UTC time;
// the video quality manager learns the receiver's throughput from these.
#define KORVEL_FIELDS_SvcVideoFrameEventConfirmationCommand(F) \
    F(qint64, svcVideoFrameEventId, 0, Plain)                  \
    F(qint64, clientUtcTimestampInMillis, 0, Plain)
KORVEL_EVENT_CLASS(SvcVideoFrameEventConfirmationCommand)

// Client to server: the sending user stopped sharing the screen in the room.
#define KORVEL_FIELDS_NotifyScreenSharingFinishedCommand(F) \
    F(qint64, roomId, 0, Plain)
KORVEL_EVENT_CLASS(NotifyScreenSharingFinishedCommand)

// Client to server, forwarded to the sessions of the controlled user that granted remote control:
// one input event, opaque here. The debug text gives its size only.
#define KORVEL_FIELDS_RemoteUserInputEvent(F) \
    F(qint64, roomId, -1, Plain)              \
    F(qint64, masterUserId, -1, Plain)        \
    F(qint64, slaveUserId, -1, Plain)         \
    F(QByteArray, eventData, {}, SizedBytes)
KORVEL_EVENT_CLASS(RemoteUserInputEvent)
}
