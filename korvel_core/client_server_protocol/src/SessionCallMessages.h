#pragma once

// Sessions, presence, intercom, calls and media frames: the family's message classes, each declared
// from its field list (MessageFields.h) under the comment that gives its wire layout and quirks;
// their bodies are in SessionCallMessages.cpp. Plain values like every message; any thread.

#include <client_server_protocol/src/ExtraFieldCodecs.h>
#include <client_server_protocol/src/MessageFields.h>
#include <client_server_protocol/src/SessionFieldCodecs.h>

#include <persistent_data_entities/PresenceStatus.h>
#include <persistent_data_entities/UserSessionSettings.h>

namespace client_server_protocol
{
// Sessions.

// The echo switches of the requesting user session. Settings bytes that do not read give null
// settings (after the settings' own log line) and leave the request valid.
#define KORVEL_FIELDS_SetUserSessionSettingsRequest(F) F(UserSessionSettings, userSessionSettings, {}, Record)
KORVEL_REQUEST_CLASS(SetUserSessionSettingsRequest)

KORVEL_FIELDLESS_RESPONSE_CLASS(SetUserSessionSettingsResponse)

// Asks for the sessions of one user (answered by UserSessionInfosResponse). The user id is the
// client's choice: request processing answers only for the requester's own user or an administrator.
// The debug text names its null flag "isNull()", an ordinary entry even for the null request.
#define KORVEL_FIELDS_UserSessionInfosRequest(F) \
    F(qint64, userId, 0, Plain)
KORVEL_REQUEST_CLASS(UserSessionInfosRequest)

// The sessions of one user that the server holds, one description each (the id's hash, never the
// id). Infos that do not read make the whole response null.
#define KORVEL_FIELDS_UserSessionInfosResponse(F)                           \
    F(qint64, userId, 0, Plain)                                             \
    F(UserSessionInfoList, userSessionInfos, {}, SessionInfoRecords)
KORVEL_RESPONSE_CLASS(UserSessionInfosResponse)

// Ends the user session with that id hash (the hash UserSessionInfo shows, never the id itself).
// Request processing ends only a session of the requester's own user, or any for an administrator.
// A wrong list logs the reader's own error text.
#define KORVEL_FIELDS_DeleteUserSessionRequest(F) \
    F(QByteArray, userSessionIdHash, {}, Labelled<"userSessionIdHash">::Of<Hex>)
KORVEL_REQUEST_CLASS(DeleteUserSessionRequest)

KORVEL_FIELDLESS_RESPONSE_CLASS(DeleteUserSessionResponse)

// A client hands the AES-256 key for its session's push payloads. The message checks no length;
// request processing refuses any key that is not exactly 32 bytes. The key is a secret: shown by
// its size, and a wrong list is logged by its shape.
#define KORVEL_FIELDS_SetPushNotificationEncryptionKeyRequest(F) \
    F(QByteArray, encryptionKey, {}, Size)
KORVEL_REQUEST_CLASS(SetPushNotificationEncryptionKeyRequest)

KORVEL_FIELDLESS_RESPONSE_CLASS(SetPushNotificationEncryptionKeyResponse)

// A client registers its device's VoIP push token in its session. The token is a secret: the debug
// text shows its length, and a wrong list is logged by its shape.
#define KORVEL_FIELDS_SetVoIPDeviceTokenRequest(F) \
    F(QString, voIPDeviceToken, {}, Size)
KORVEL_REQUEST_CLASS(SetVoIPDeviceTokenRequest)

KORVEL_FIELDLESS_RESPONSE_CLASS(SetVoIPDeviceTokenResponse)

// A client asks for the ping scores of the sessions of the users who share a room with its user;
// answered by PingScoresResponse.
KORVEL_FIELDLESS_REQUEST_CLASS(PingScoresRequest)

// The ping score of each session of the users who share a room with the requester, as packed
// 12-byte records (user id, latency, jitter) with no error on the wire. The records never make a
// list wrong: a short tail is dropped. A user's sessions keep their wire order, so a round trip
// is stable. The debug text has one entry per record, named by the user's id.
#define KORVEL_FIELDS_PingScoresResponse(F)                   \
    F(PingScoresByUserId, pingScores, {}, PingScoreRecords)
KORVEL_RESULT_RESPONSE_CLASS(PingScoresResponse, using PingScores = PingScoresByUserId;)

// A client asks for the recent ping times of the sessions of the users who share a room with its
// user, at most m_maxPingTimesCount per session; answered by PingTimesResponse.
#define KORVEL_FIELDS_PingTimesRequest(F)  \
    F(qint32, maxPingTimesCount, 0, Plain)
KORVEL_REQUEST_CLASS(PingTimesRequest)

// The recent ping round trips of each session of the users who share a room with the requester:
// (Int64 user id, Int16List times) pairs after the request id, to the end of the list, with no error
// on the wire. A pair that does not read is taken as it reads (key 0, no times) and the message
// stays valid. A user's sessions keep their wire order, so a round trip is stable.
#define KORVEL_FIELDS_PingTimesResponse(F)          \
    F(PingTimes, pingTimes, {}, PingTimePairs)
KORVEL_RESULT_RESPONSE_CLASS(PingTimesResponse)

// Presence.

// A client asks for the presence of users: the given ones, or, with no ids, every user it may see.
// The id list is read only when anything follows the request id.
#define KORVEL_FIELDS_PresenceStatusesRequest(F) \
    F(FlatSet<qint64>, userIds, {}, OptionalIds)
KORVEL_REQUEST_CLASS(PresenceStatusesRequest)

// The final presence status of each user asked about, as packed 9-byte records (user id, status
// byte). Its argument list carries no error: a parsed one holds NoError. The records never make a
// list wrong: a short tail is dropped, an unknown status reads as "Undefined", a repeated user
// keeps its later record. Shown as "{3:Available, 7:Away}".
#define KORVEL_FIELDS_PresenceStatusesResponse(F)                             \
    F(PresenceStatusesByUserId, presenceStatuses, {}, PresenceStatusRecords)
KORVEL_RESULT_RESPONSE_CLASS(PresenceStatusesResponse)

// Server to clients: a user's final presence status changed; the map holds that user with the new
// status. Records read as in PresenceStatusesResponse:
// "PresenceStatusChangedEvent[m_presenceStatuses={3:Available}]", "PresenceStatusChangedEvent[Null]".
#define KORVEL_FIELDS_PresenceStatusChangedEvent(F)                           \
    F(PresenceStatusesByUserId, presenceStatuses, {}, PresenceStatusRecords)
KORVEL_EVENT_CLASS(PresenceStatusChangedEvent)

// The presence status that the user chose at the requesting session. A number outside the table
// reads as "Undefined" and leaves the request valid, with the out-of-table mark: request
// processing refuses such a request rather than apply the fallback.
#define KORVEL_FIELDS_SetPresenceStatusRequest(F) \
    F(PresenceStatus, presenceStatus, PresenceStatus::Undefined, MarkedEnum<qint8>)
KORVEL_REQUEST_CLASS_WITH_BASE(SetPresenceStatusRequest, OutOfTableEnumerationMark)

KORVEL_FIELDLESS_RESPONSE_CLASS(SetPresenceStatusResponse)

// Whether the user of the requesting session is idle at the client; the session keeps the flag.
#define KORVEL_FIELDS_SetIdleStateRequest(F) \
    F(bool, isIdleState, false, Plain)
KORVEL_REQUEST_CLASS(SetIdleStateRequest)

KORVEL_FIELDLESS_RESPONSE_CLASS(SetIdleStateResponse)

// Server to the connections of each nudged member of a room: who nudged them, and where.
#define KORVEL_FIELDS_NudgeEvent(F)   \
    F(qint64, roomId, 0, Plain)       \
    F(qint64, senderUserId, 0, Plain)
KORVEL_EVENT_CLASS(NudgeEvent)

// Intercom.

// A client asks for the intercom summaries of the users who share a room with its user; answered
// by UserIntercomSummariesResponse.
KORVEL_FIELDLESS_REQUEST_CLASS(UserIntercomSummariesRequest)

// One intercom summary per user who shares a room with the requester: groups of five (Int64 user,
// four Int64List room sets) after the request id, to the end of the list, with no error on the
// wire. A list without its request id, or with an incomplete group, is wrong. The room sets come
// sorted and without repeats.
#define KORVEL_FIELDS_UserIntercomSummariesResponse(F)                                \
    F(QList<UserIntercomSummary>, userIntercomSummaries, {}, IntercomSummaryGroups)
KORVEL_RESULT_RESPONSE_CLASS(UserIntercomSummariesResponse)

// A client declares in which rooms its session listens, talks, watches video and streams its
// camera; the server narrows that to the user's permissions and keeps it in the session.
#define KORVEL_FIELDS_SetUserIntercomSummaryRequest(F) \
    F(FlatSet<qint64>, listenInRoomIds, {}, Ids)       \
    F(FlatSet<qint64>, talkToRoomIds, {}, Ids)         \
    F(FlatSet<qint64>, watchVideoInRoomIds, {}, Ids)   \
    F(FlatSet<qint64>, streamVideoToRoomIds, {}, Ids)
KORVEL_REQUEST_CLASS(SetUserIntercomSummaryRequest)

KORVEL_FIELDLESS_RESPONSE_CLASS(SetUserIntercomSummaryResponse)

// Calls.

// The caller starts a call with one callee in a room. The call id is the caller's choice and names
// the call from then on; the debug text shows it in hexadecimal.
#define KORVEL_FIELDS_StartCallRequest(F) \
    F(QByteArray, callId, {}, Hex)        \
    F(qint64, roomId, 0, Plain)           \
    F(qint64, calleeUserId, 0, Plain)
KORVEL_REQUEST_CLASS(StartCallRequest)

KORVEL_FIELDLESS_RESPONSE_CLASS(StartCallResponse)

// The callee's client accepts an incoming call. The call id is chosen by the caller, so request
// processing lets only the callee of that call accept it.
#define KORVEL_FIELDS_AcceptCallRequest(F) \
    F(QByteArray, callId, {}, Hex)
KORVEL_REQUEST_CLASS(AcceptCallRequest)

KORVEL_FIELDLESS_RESPONSE_CLASS(AcceptCallResponse)

// A client ends a call; it carries no reason. The call id is chosen by the caller, so request
// processing lets only a participant of that call end it.
#define KORVEL_FIELDS_EndCallRequest(F) \
    F(QByteArray, callId, {}, Hex)
KORVEL_REQUEST_CLASS(EndCallRequest)

KORVEL_FIELDLESS_RESPONSE_CLASS(EndCallResponse)

// Media frames and screen sharing.

// One camera frame of a client, forwarded to the receiving sessions as SvcVideoFrameEvent. The
// layers' bytes stay the buffers read from the wire, shared by every event built from them; the
// envelope writer never compresses them and the debug text counts layers only. Empty frame bytes
// carry the null frame; frame bytes that do not read make the request null. The frame keeps its
// byte form (read from the wire, or written once when the request is built), so that the events
// that forward the whole frame send these bytes instead of writing them again per recipient.
#define KORVEL_FIELDS_TransmitSvcVideoFrameRequest(F)                 \
    F(EncodedSvcVideoFrame, svcVideoFrame, {}, EncodedSvcFrame)
KORVEL_REQUEST_CLASS(TransmitSvcVideoFrameRequest,
                     const QByteArray& svcVideoFrameBytes() const { return m_svcVideoFrame.bytes(); })

// The answer to one transmitted camera frame: the server's clock when it handled it. Its argument
// list carries no error; the error of the error-response constructor stays in memory.
#define KORVEL_FIELDS_TransmitSvcVideoFrameResponse(F) \
    F(qint64, serverUtcTimestampInMillis, 0, Plain)
KORVEL_RESULT_RESPONSE_CLASS(TransmitSvcVideoFrameResponse)

// One camera frame to one receiving session, numbered per session so that the client confirms it
// (SvcVideoFrameEventConfirmationCommand); it may hold fewer layers than the transmitted frame.
// Built from the parsed request, it shares the request's frame and its byte form, as do its copies,
// so that a fan-out writes the frame once rather than once per recipient; built from a frame (one
// cut to the layers one receiver takes), it writes the frame per event. The envelope writer never
// compresses it and the debug text counts layers only.
#define KORVEL_FIELDS_SvcVideoFrameEvent(F)                   \
    F(qint64, svcVideoFrameEventId, 0, Plain)                 \
    F(qint64, senderUserId, 0, Plain)                         \
    F(EncodedSvcVideoFrame, svcVideoFrame, {}, SvcFrame)
KORVEL_EVENT_CLASS(SvcVideoFrameEvent,
                   SvcVideoFrameEvent(qint64 svcVideoFrameEventId, qint64 senderUserId,
                                      const TransmitSvcVideoFrameRequest& request)
                   : SvcVideoFrameEvent(svcVideoFrameEventId, senderUserId, request.svcVideoFrame()) {})

// One encoded screen frame of the user who shares a screen in a room, forwarded as
// ScreenVideoFrameEvent. The frame bytes are opaque and shared, never copied or printed; the
// envelope writer never compresses them.
#define KORVEL_FIELDS_SendScreenVideoFrameRequest(F) \
    F(qint64, roomId, -1, Plain)                     \
    F(QByteArray, screenVideoFrameData, {}, Length)
KORVEL_REQUEST_CLASS(SendScreenVideoFrameRequest)

KORVEL_FIELDLESS_RESPONSE_CLASS(SendScreenVideoFrameResponse)

// One screen frame to the viewers of a room, as its publisher sent it. One shared buffer serves
// every recipient; the debug text shows its length only, and it is never compressed.
#define KORVEL_FIELDS_ScreenVideoFrameEvent(F)      \
    F(qint64, roomId, -1, Plain)                    \
    F(qint64, screenPublisherUserId, -1, Plain)     \
    F(QByteArray, screenVideoFrameData, {}, Length)
KORVEL_EVENT_CLASS(ScreenVideoFrameEvent)

// A viewer asks the publisher of a shared screen for a key frame; the publisher's connections get
// KeyFrameForScreenSharingRequiredEvent.
#define KORVEL_FIELDS_KeyFrameForScreenSharingRequiredRequest(F) \
    F(qint64, roomId, -1, Plain)                                 \
    F(qint64, screenPublisherUserId, -1, Plain)
KORVEL_REQUEST_CLASS(KeyFrameForScreenSharingRequiredRequest)

KORVEL_FIELDLESS_RESPONSE_CLASS(KeyFrameForScreenSharingRequiredResponse)

// Tells the publisher of a shared screen that a viewer in the room needs a key frame. The debug
// text names its null flag "isNull()", an ordinary entry even for the null event.
#define KORVEL_FIELDS_KeyFrameForScreenSharingRequiredEvent(F) \
    F(qint64, roomId, -1, Plain)
KORVEL_EVENT_CLASS(KeyFrameForScreenSharingRequiredEvent)

// Server to the connections of a room: the screen sharing of one user in it ended. The reporting
// session's own connections get it only with screen-sharing echo on.
#define KORVEL_FIELDS_ScreenSharingFinishedEvent(F) \
    F(qint64, roomId, 0, Plain)                     \
    F(qint64, screenPublisherUserId, 0, Plain)
KORVEL_EVENT_CLASS(ScreenSharingFinishedEvent)

// The user who shares a screen in a room names the users who may control it; the list replaces the
// earlier grant, and an empty one withdraws it. The debug text names its null flag "isNull()", an
// ordinary entry, and prints the ids between "[" and "]".
#define KORVEL_FIELDS_SetRemoteControlEnabledRequest(F) \
    F(qint64, roomId, -1, Plain)                        \
    F(FlatSet<qint64>, enabledUserIds, {}, BracketedIds)
KORVEL_REQUEST_CLASS(SetRemoteControlEnabledRequest)

KORVEL_FIELDLESS_RESPONSE_CLASS(SetRemoteControlEnabledResponse)

// Tells a user who may now control the allower's shared screen in a room (allower -1 when the
// granting session is gone, no ids when the grant was withdrawn). A wrong list logs the reader's own
// error text; the null flag prints as the ordinary entry "isNull()", the ids between "[" and "]".
#define KORVEL_FIELDS_RemoteControlEnabledEvent(F)         \
    F(qint64, allowerUserId, -1, Plain)                    \
    F(qint64, roomId, -1, Plain)                           \
    F(FlatSet<qint64>, enabledUserIds, {}, BracketedIds)
KORVEL_EVENT_CLASS(RemoteControlEnabledEvent)
}
