#pragma once

// Text messages, and the users, rooms and picture checksums fetched beside them: the family's
// message classes, each declared from its field list (MessageFields.h) under the comment that gives
// its wire layout and quirks; their bodies are in TextMessageMessages.cpp. Plain values like every
// message; any thread.

#include <client_server_protocol/src/ExtraFieldCodecs.h>
#include <client_server_protocol/src/MessageFields.h>
#include <client_server_protocol/src/impl/NetworkMessageUtil.h>

#include <persistent_data_entities/DateTimeDuration.h>
#include <persistent_data_entities/FlatSet.h>
#include <persistent_data_entities/IssueStatus.h>
#include <persistent_data_entities/IssueType.h>
#include <persistent_data_entities/RoomSet.h>
#include <persistent_data_entities/TextMarkupType.h>
#include <persistent_data_entities/TextMessageBroadcastRecipients.h>
#include <persistent_data_entities/TextMessagePriority.h>
#include <persistent_data_entities/TextMessageType.h>
#include <persistent_data_entities/UserSet.h>
#include <persistent_data_entities/UserToRoomRelationSet.h>
#include <qtaux_core/prime/TimeRange.h>

// The serializers that fields name as codecs are needed whole only where the bodies are compiled: the
// family's source includes them.
namespace client_server_protocol_impl
{
class RoomSerializer;
class UserSerializer;
}

namespace client_server_protocol
{
// Writing.

// Posts a text message into a room, at the top level or as a reply under a top-level message (the
// parent, 0 for the top level; a comment names the commented message). The properties are the
// TextMessageProperties bytes as they came, read only when the message is stored. By index, all
// seven elements with their exact tags; the enumerations are converted last. A type or markup
// number outside its table reads as "Regular" or "TextPlain" and marks the request
// (OutOfTableEnumeration.h), so that request processing refuses it instead of posting the fallback.
// The HTTP API posts with request id 0.
// What posting and editing a text message both send.
#define KORVEL_TEXT_MESSAGE_CONTENT_FIELDS(F)                                         \
    F(TextMessageType, textMessageType, TextMessageType::Regular, MarkedEnum<qint16>) \
    F(TextMarkupType, textMarkupType, TextMarkupType::TextPlain, MarkedEnum<qint8>)   \
    F(QString, text, {}, Plain)

#define KORVEL_FIELDS_CreateTextMessageRequest(F) \
    F(qint64, roomId, 0, Plain)                   \
    F(qint64, parentTextMessageId, 0, Plain)      \
    KORVEL_TEXT_MESSAGE_CONTENT_FIELDS(F)         \
    F(QByteArray, properties, {}, Length)
KORVEL_REQUEST_CLASS_WITH_BASE(CreateTextMessageRequest, OutOfTableEnumerationMark)

// The id of the text message that a CreateTextMessageRequest made; -1 in the error form.
#define KORVEL_FIELDS_CreateTextMessageResponse(F) \
    F(qint64, createdTextMessageId, -1, Plain)
KORVEL_RESULT_RESPONSE_CLASS(CreateTextMessageResponse)

// Replaces the type, markup, text and properties of an existing text message. By index, all six
// elements; the enumerations are converted last. A type or markup number outside its table reads
// as the fallback and marks the request (OutOfTableEnumeration.h).
#define KORVEL_FIELDS_UpdateTextMessageRequest(F) \
    F(qint64, textMessageId, 0, Plain)            \
    KORVEL_TEXT_MESSAGE_CONTENT_FIELDS(F)         \
    F(QByteArray, properties, {}, Size)
KORVEL_REQUEST_CLASS_WITH_BASE(UpdateTextMessageRequest, OutOfTableEnumerationMark)

// The id of the text message that an UpdateTextMessageRequest edited; -1 in the error form (the
// message to edit does not exist).
#define KORVEL_FIELDS_UpdateTextMessageResponse(F) \
    F(qint64, updatedTextMessageId, -1, Plain)
KORVEL_RESULT_RESPONSE_CLASS(UpdateTextMessageResponse)

// Deletes one text message; answered by DeleteTextMessageResponse (request id and error only). The
// debug text leaves out the request id.
#define KORVEL_FIELDS_DeleteTextMessageRequest(F) F(qint64, textMessageId, 0, Plain)
KORVEL_REQUEST_CLASS(DeleteTextMessageRequest)

KORVEL_FIELDLESS_RESPONSE_CLASS(DeleteTextMessageResponse)

// One text message for several users and rooms at once. Recipient bytes that do not read leave the
// request valid with null recipients (after the recipients' own line); request processing sends a
// request with null recipients to nobody. A type or markup number outside its table reads as the
// fallback and marks the request (OutOfTableEnumeration.h). In sequence, all six elements; the
// recipients and enumerations are decoded after every read.
#define KORVEL_FIELDS_BroadcastTextMessageRequest(F)                                  \
    F(TextMessageBroadcastRecipients, recipients, {}, Record)                         \
    F(TextMessageType, textMessageType, TextMessageType::Regular, MarkedEnum<qint16>) \
    F(TextMarkupType, textMarkupType, TextMarkupType::TextPlain, MarkedEnum<qint8>)   \
    F(QString, text, {}, Plain)                                                       \
    F(QByteArray, properties, {}, Length)
KORVEL_REQUEST_CLASS_WITH_BASE(BroadcastTextMessageRequest, OutOfTableEnumerationMark)

KORVEL_FIELDLESS_RESPONSE_CLASS(BroadcastTextMessageResponse)

// Clears the top-level messages of one room created in a time range, given either by an age
// ("older than so many milliseconds", resolved against the server's clock) or by an explicit range
// (age -1). A parsed request holds exactly one of the two: the bounds are kept only with age -1. The
// debug text shows neither the request id nor the age.
// The age is -1 when the explicit range is meant.
#define KORVEL_FIELDS_ClearChatHistoryRequest(F) \
    F(qint64, roomId, 0, Plain)                  \
    F(qint64, olderThanMillis, -1, Hidden)       \
    F(TimeRange, topLevelTextMessageCreatedTimeRange, {}, TimeRangeAfterAge)
KORVEL_REQUEST_CLASS(ClearChatHistoryRequest,
    // The creation times the request means, by the current UTC clock: the age gives 0 .. now - age,
    // the explicit range itself. Null for a null request, and after "No source of truth" or "Two
    // different sources of truth" when a built request has neither or both.
    TimeRange toLocalTimeTopLevelTextMessageCreatedTimeRange() const;)

KORVEL_FIELDLESS_RESPONSE_CLASS(ClearChatHistoryResponse)

// Properties.

// Turns a text message into a regular message, an issue or a meeting: [Int32 request id, Int64 text
// message id, Int16 number], read in sequence. The number is converted after every read succeeded;
// one outside the table reads as Regular and marks the request (OutOfTableEnumeration.h), so that
// request processing refuses it instead of applying the fallback. No null flag in the debug text,
// so the null message lists its defaults too.
#define KORVEL_FIELDS_SetTextMessageTypeRequest(F) \
    F(qint64, textMessageId, -1, Plain)            \
    F(TextMessageType, textMessageType, TextMessageType::Regular, MarkedEnum<qint16>)
KORVEL_REQUEST_CLASS_WITH_BASE(SetTextMessageTypeRequest, OutOfTableEnumerationMark)

KORVEL_FIELDLESS_RESPONSE_CLASS(SetTextMessageTypeResponse)

// Sets the priority of a text message: [Int32 request id, Int64 text message id, Int8 number], read
// in sequence. The number is converted after every read succeeded; one outside the table reads as
// Normal and marks the request (OutOfTableEnumeration.h), so that request processing refuses it
// instead of applying the fallback. No null flag in the debug text, so the null message lists its
// defaults too.
#define KORVEL_FIELDS_SetTextMessagePriorityRequest(F) \
    F(qint64, textMessageId, -1, Plain)                \
    F(TextMessagePriority, textMessagePriority, TextMessagePriority::Normal, MarkedEnum<qint8>)
KORVEL_REQUEST_CLASS_WITH_BASE(SetTextMessagePriorityRequest, OutOfTableEnumerationMark)

KORVEL_FIELDLESS_RESPONSE_CLASS(SetTextMessagePriorityResponse)

// Sets or removes (empty text) the sending user's reaction to a text message; the request names no
// user, the session does. A wrong list logs the reader's own text alone ("Cannot read QString by
// index 2"). The debug text shows the request id as "m_requestId" and no null flag.
#define KORVEL_FIELDS_SetTextMessageUserReactionRequest(F) \
    F(qint64, textMessageId, -1, Plain)                    \
    F(QString, reactionUnicodeText, {}, Plain)
KORVEL_REQUEST_CLASS(SetTextMessageUserReactionRequest)

KORVEL_FIELDLESS_RESPONSE_CLASS(SetTextMessageUserReactionResponse)

// Marks text messages as read by the requesting user, each at the time at the same position of the
// time list; an empty time list means "now" for every message (the HTTP API sends one id and no
// times). The time list is optional on the wire and always written; in a parsed request it is empty
// or exactly as long as the ids: a non-empty time list of another length logs "Wrong
// readTimestamps size" alone and gives the null request.
#define KORVEL_FIELDS_SetTextMessagesReadTimestampsRequest(F) \
    F(QList<qint64>, textMessageIds, {}, Size)                \
    F(QList<qint64>, readTimestamps, {}, BySize<OptionalTail<Plain>>)
KORVEL_REQUEST_CLASS(SetTextMessagesReadTimestampsRequest)

KORVEL_FIELDLESS_RESPONSE_CLASS(SetTextMessagesReadTimestampsResponse)

// Sets the kind of an issue: [Int32 request id, Int64 text message id, Int8 number], read in
// sequence. The number is converted after every read succeeded; one outside the table reads as Task
// and marks the request (OutOfTableEnumeration.h), so that request processing refuses it instead of
// applying the fallback. No null flag in the debug text, so the null message lists its defaults
// too.
#define KORVEL_FIELDS_SetIssueTypeRequest(F) \
    F(qint64, textMessageId, -1, Plain)      \
    F(IssueType, issueType, IssueType::Task, MarkedEnum<qint8>)
KORVEL_REQUEST_CLASS_WITH_BASE(SetIssueTypeRequest, OutOfTableEnumerationMark)

KORVEL_FIELDLESS_RESPONSE_CLASS(SetIssueTypeResponse)

// Moves an issue to another status: [Int32 request id, Int64 text message id, Int8 number], read in
// sequence. The number is converted after every read succeeded; one outside the table reads as
// Backlog and marks the request (OutOfTableEnumeration.h), so that request processing refuses it
// instead of applying the fallback. No null flag in the debug text, so the null message lists its
// defaults too.
#define KORVEL_FIELDS_SetIssueStatusRequest(F) \
    F(qint64, textMessageId, -1, Plain)        \
    F(IssueStatus, issueStatus, IssueStatus::Backlog, MarkedEnum<qint8>)
KORVEL_REQUEST_CLASS_WITH_BASE(SetIssueStatusRequest, OutOfTableEnumerationMark)

KORVEL_FIELDLESS_RESPONSE_CLASS(SetIssueStatusResponse)

// Replaces the users assigned to an issue; an empty set leaves it with none. The ids are a set:
// sorted and each once, however they came.
#define KORVEL_FIELDS_SetIssueAssigneesRequest(F) \
    F(qint64, textMessageId, -1, Plain)           \
    F(FlatSet<qint64>, issueAssigneesUserIds, {}, Ids)
KORVEL_REQUEST_CLASS(SetIssueAssigneesRequest)

KORVEL_FIELDLESS_RESPONSE_CLASS(SetIssueAssigneesResponse)

// Sets when a meeting begins and how long it lasts. The time must be the 16-byte form of a
// DateTimeDuration: empty bytes or another length make the null message, so a meeting time cannot
// be cleared through this request. No null flag in the debug text, so the null message lists its
// defaults too.
#define KORVEL_FIELDS_SetMeetingDateTimeDurationRequest(F) \
    F(qint64, textMessageId, -1, Plain)                    \
    F(DateTimeDuration, meetingDateTimeDuration, {}, ByDebugText<NonNullRecord>)
KORVEL_REQUEST_CLASS(SetMeetingDateTimeDurationRequest)

KORVEL_FIELDLESS_RESPONSE_CLASS(SetMeetingDateTimeDurationResponse)

// Nudges some users of a room: each of them who is a member gets a NudgeEvent. The user ids are a
// set: sorted and each once, however they came.
#define KORVEL_FIELDS_SendNudgeRequest(F) \
    F(qint64, roomId, 0, Plain)           \
    F(FlatSet<qint64>, userIds, {}, Ids)
KORVEL_REQUEST_CLASS(SendNudgeRequest)

KORVEL_FIELDLESS_RESPONSE_CLASS(SendNudgeResponse)

// Fetched beside them.

// Asks for the users with the given ids.
#define KORVEL_FIELDS_UsersByUserIdsRequest(F) \
    F(FlatSet<qint64>, userIds, {}, Ids)
KORVEL_REQUEST_CLASS(UsersByUserIdsRequest, const FlatSet<qint64>& ids() const { return m_userIds; })

// The answer to a UsersByUserIdsRequest: the users that exist among the ids asked for, ascending by
// id, in the client-bound user form (impl/UserSerializer.h). No error on the wire. Every user's
// password hash is blanked when the message is built or read, so that no handler or copy carries
// one.
#define KORVEL_FIELDS_UsersByUserIdsResponse(F) \
    F(UserSet, users, {}, ByText<Hashless<Listed<client_server_protocol_impl::UserSerializer>>>)
KORVEL_RESULT_RESPONSE_CLASS(UsersByUserIdsResponse)

// Asks for the rooms with the given ids.
#define KORVEL_FIELDS_RoomsByRoomIdsRequest(F) \
    F(FlatSet<qint64>, roomIds, {}, Ids)
KORVEL_REQUEST_CLASS(RoomsByRoomIdsRequest, const FlatSet<qint64>& ids() const { return m_roomIds; })

// The answer to a RoomsByRoomIdsRequest: the rooms asked for and their memberships, each set in its
// list form (impl/RoomSerializer.h, impl/NetworkMessageUtil.h), ascending. No error on the wire.
#define KORVEL_FIELDS_RoomsByRoomIdsResponse(F)                                        \
    F(RoomSet, rooms, {}, ByText<Listed<client_server_protocol_impl::RoomSerializer>>) \
    F(UserToRoomRelationSet, userToRoomRelations, {}, ByText<Listed<client_server_protocol_impl::NetworkMessageUtil>>)
KORVEL_RESULT_RESPONSE_CLASS(RoomsByRoomIdsResponse)

// Asks for the checksums over the user pictures.
KORVEL_FIELDLESS_REQUEST_CLASS(UserPicturesChecksumRequest)

// The answer to a UserPicturesChecksumRequest: the checksum over the pictures of the users who share
// a room with the requester and, optionally, over all pictures (read when the list goes on, and
// empty otherwise; always written). No error on the wire.
#define KORVEL_FIELDS_UserPicturesChecksumResponse(F)         \
    F(QByteArray, byMutualRoomsUserPicturesChecksum, {}, Hex) \
    F(QByteArray, allUserPicturesChecksum, {}, OptionalTail<Hex>)
KORVEL_RESULT_RESPONSE_CLASS(UserPicturesChecksumResponse)
}
