#pragma once

// Synchronisation, fetching by id and history slices of text messages and attachments: the family's
// message classes, each declared from its field list (MessageFields.h) under the comment that gives
// its wire layout and quirks; their bodies are in SyncMessages.cpp. Plain values like every
// message; any thread.

#include <client_server_protocol/src/ExtraFieldCodecs.h>
#include <client_server_protocol/src/MessageFields.h>
#include <client_server_protocol/src/SyncFieldCodecs.h>

#include <persistent_data_entities/AttachmentSet.h>
#include <persistent_data_entities/TextMessageSet.h>

#include <QMap>

// The serializers that fields name as codecs are needed whole only where the bodies are compiled: the
// family's source includes them.
namespace client_server_protocol
{
class AttachmentSerializer;
class TextMessageSerializer;

// Server to client: data the client caches changed in a way the change events do not cover (an
// import of users, say), so it must synchronise again. No fields; any argument list reads as the
// non-null event, without a log line. Shown as "DataSyncRequiredEvent[]".
KORVEL_FIELDLESS_EVENT_CLASS(DataSyncRequiredEvent)

// Text messages and attachments synchronise alike: each request and answer below has one layout
// for both, and only its debug labels name the entity ("textMessage" or "attachment"; the
// capitalised form where the label goes on after another word).
#define KORVEL_SYNC_SUMMARY_CHECKSUMS_REQUEST_FIELDS(F, entity, Entity) \
    F(qint32, entitiesPerPage, 0, Labelled<"m_" entity "sPerPage">::Of<ExactTail<kDefaultEntitiesPerPage>>)
#define KORVEL_SYNC_SUMMARY_CHECKSUMS_RESPONSE_FIELDS(F, entity, Entity) \
    F(RoomChecksums, roomIdToChecksumMap, {}, ChecksumMap)
#define KORVEL_SYNC_PAGES_REQUEST_FIELDS(F, entity, Entity) \
    F(qint64, roomId, 0, Plain)                             \
    KORVEL_SYNC_SUMMARY_CHECKSUMS_REQUEST_FIELDS(F, entity, Entity)
#define KORVEL_SYNC_PAGES_RESPONSE_FIELDS(F, entity, Entity) \
    F(qint64, roomId, 0, Plain)                              \
    F(EntityPageList, pages, {}, Labelled<"m_" entity "Pages">::Of<ByText<UtilForm>>)
#define KORVEL_SYNC_ID_TO_LAST_MODIFIED_REQUEST_FIELDS(F, entity, Entity) \
    F(qint64, roomId, 0, Plain)                                           \
    F(EntityIdRange, idRange, {}, Labelled<"m_" entity "IdRange">::Of<IdRange>)
#define KORVEL_SYNC_ID_TO_LAST_MODIFIED_RESPONSE_FIELDS(F, entity, Entity)                        \
    F(qint64, roomId, 0, Plain)                                                                   \
    F(EntityIdRange, requestedIdRange, {}, Labelled<"m_requested" Entity "IdRange">::Of<IdRange>) \
    F(EntityIdToLastModifiedMap, idToLastModifiedMap, {}, Labelled<"m_" entity "IdToLastModifiedMap">::Of<ByText<UtilForm>>)
#define KORVEL_SYNC_BY_IDS_REQUEST_FIELDS(F, entity, Entity) \
    F(FlatSet<qint64>, ids, {}, Labelled<"m_" entity "Ids">::Of<PackedIds>)

// Text messages.

// Asks for one summary checksum per room of the requesting user, over text message pages of the given
// size: [Int32 request id, Int32 page size?]. The page size is read only from a list of exactly the
// length that holds it, else it is 10 (a longer list leaves it unread); the null message holds 0.
// Page sizes come from the client: 0 and negative values parse, and the engine guards them.
#define KORVEL_FIELDS_TextMessageSummaryChecksumsRequest(F) \
    KORVEL_SYNC_SUMMARY_CHECKSUMS_REQUEST_FIELDS(F, "textMessage", "TextMessage")
KORVEL_REQUEST_CLASS(TextMessageSummaryChecksumsRequest)

// One summary checksum of text messages per room of the requesting user, for the page size the
// request named: [Int32 request id, ByteArray room id -> checksum map]. No error on the wire: the
// error-response constructor exists for the factories, and that error is never written.
#define KORVEL_FIELDS_TextMessageSummaryChecksumsResponse(F) \
    KORVEL_SYNC_SUMMARY_CHECKSUMS_RESPONSE_FIELDS(F, "textMessage", "TextMessage")
KORVEL_RESULT_RESPONSE_CLASS(TextMessageSummaryChecksumsResponse)

// Asks for the checksummed pages of one room's text message id-to-last-modified map:
// [Int32 request id, Int64 room id, Int32 page size?], the page size as in
// TextMessageSummaryChecksumsRequest.
#define KORVEL_FIELDS_TextMessagePagesRequest(F) \
    KORVEL_SYNC_PAGES_REQUEST_FIELDS(F, "textMessage", "TextMessage")
KORVEL_REQUEST_CLASS(TextMessagePagesRequest)

// The checksummed pages of one room's text message id-to-last-modified map:
// [Int32 request id, Int64 room id, ByteArray page list]. No error on the wire.
#define KORVEL_FIELDS_TextMessagePagesResponse(F) \
    KORVEL_SYNC_PAGES_RESPONSE_FIELDS(F, "textMessage", "TextMessage")
KORVEL_RESULT_RESPONSE_CLASS(TextMessagePagesResponse)

// Asks for the entries of one room's text message id-to-last-modified map within an id range:
// [Int32 request id, Int64 room id, Int64 first, Int64 last].
#define KORVEL_FIELDS_TextMessageIdToLastModifiedRequest(F) \
    KORVEL_SYNC_ID_TO_LAST_MODIFIED_REQUEST_FIELDS(F, "textMessage", "TextMessage")
KORVEL_REQUEST_CLASS(TextMessageIdToLastModifiedRequest)

// The entries of one room's text message id-to-last-modified map within the requested id range, with
// the room and the range echoed: [Int32 request id, Int64 room id, Int64 first, Int64 last,
// ByteArray id -> last-modified map]. No error on the wire.
#define KORVEL_FIELDS_TextMessageIdToLastModifiedResponse(F) \
    KORVEL_SYNC_ID_TO_LAST_MODIFIED_RESPONSE_FIELDS(F, "textMessage", "TextMessage")
KORVEL_RESULT_RESPONSE_CLASS(TextMessageIdToLastModifiedResponse)

// Asks for text messages by id; answered by TextMessagesResponse: [Int32 request id, ByteArray
// packed ids (PackedIdList.h)].
#define KORVEL_FIELDS_TextMessagesRequest(F) \
    KORVEL_SYNC_BY_IDS_REQUEST_FIELDS(F, "textMessage", "TextMessage")
KORVEL_REQUEST_CLASS(TextMessagesRequest)

// The text messages a TextMessagesRequest asked for. Its list is cut at the response budget
// (TextMessageSerializer::toResponseByteArray): messages go in ascending id order, and those that
// would make the list longer than 7549747 bytes stay out with one warning line, so the answer always
// fits its frame; the client asks again for the ones it still lacks. No error on the wire: the
// request id, the list and one empty ByteArray that is never read.
namespace message_fields
{
// Text messages written within the response budget, read as any list; shown by their number.
struct BudgetedTextMessages : BySize<Listed<TextMessageSerializer>>
{
    static void write(ArgList& args, const TextMessageSet& textMessages);
};
}

#define KORVEL_FIELDS_TextMessagesResponse(F) \
    F(TextMessageSet, textMessages, {}, BudgetedTextMessages)
KORVEL_RESULT_RESPONSE_CLASS(TextMessagesResponse)

// Attachments.

// Asks for one summary checksum per room of the requesting user, over attachment pages of the given
// size: [Int32 request id, Int32 page size?]. The page size is read only from a list of exactly the
// length that holds it, else it is 10 (a longer list leaves it unread); the null message holds 0.
// Page sizes come from the client: 0 and negative values parse, and the engine guards them.
#define KORVEL_FIELDS_AttachmentSummaryChecksumsRequest(F) \
    KORVEL_SYNC_SUMMARY_CHECKSUMS_REQUEST_FIELDS(F, "attachment", "Attachment")
KORVEL_REQUEST_CLASS(AttachmentSummaryChecksumsRequest)

// One summary checksum of attachments per room of the requesting user, for the page size the
// request named: [Int32 request id, ByteArray room id -> checksum map]. No error on the wire: the
// error-response constructor exists for the factories, and that error is never written.
#define KORVEL_FIELDS_AttachmentSummaryChecksumsResponse(F) \
    KORVEL_SYNC_SUMMARY_CHECKSUMS_RESPONSE_FIELDS(F, "attachment", "Attachment")
KORVEL_RESULT_RESPONSE_CLASS(AttachmentSummaryChecksumsResponse)

// Asks for the checksummed pages of one room's attachment id-to-last-modified map:
// [Int32 request id, Int64 room id, Int32 page size?], the page size as in
// AttachmentSummaryChecksumsRequest.
#define KORVEL_FIELDS_AttachmentPagesRequest(F) \
    KORVEL_SYNC_PAGES_REQUEST_FIELDS(F, "attachment", "Attachment")
KORVEL_REQUEST_CLASS(AttachmentPagesRequest)

// The checksummed pages of one room's attachment id-to-last-modified map:
// [Int32 request id, Int64 room id, ByteArray page list]. No error on the wire.
#define KORVEL_FIELDS_AttachmentPagesResponse(F) \
    KORVEL_SYNC_PAGES_RESPONSE_FIELDS(F, "attachment", "Attachment")
KORVEL_RESULT_RESPONSE_CLASS(AttachmentPagesResponse)

// Asks for the entries of one room's attachment id-to-last-modified map within an id range:
// [Int32 request id, Int64 room id, Int64 first, Int64 last].
#define KORVEL_FIELDS_AttachmentIdToLastModifiedRequest(F) \
    KORVEL_SYNC_ID_TO_LAST_MODIFIED_REQUEST_FIELDS(F, "attachment", "Attachment")
KORVEL_REQUEST_CLASS(AttachmentIdToLastModifiedRequest)

// The entries of one room's attachment id-to-last-modified map within the requested id range, with
// the room and the range echoed: [Int32 request id, Int64 room id, Int64 first, Int64 last,
// ByteArray id -> last-modified map]. No error on the wire.
#define KORVEL_FIELDS_AttachmentIdToLastModifiedResponse(F) \
    KORVEL_SYNC_ID_TO_LAST_MODIFIED_RESPONSE_FIELDS(F, "attachment", "Attachment")
KORVEL_RESULT_RESPONSE_CLASS(AttachmentIdToLastModifiedResponse)

// Asks for attachments by id: [Int32 request id, ByteArray packed ids (PackedIdList.h)].
#define KORVEL_FIELDS_AttachmentsRequest(F) \
    KORVEL_SYNC_BY_IDS_REQUEST_FIELDS(F, "attachment", "Attachment")
KORVEL_REQUEST_CLASS(AttachmentsRequest)

// The attachments fetched by id, in ascending id order. The argument list carries no error: the
// request id, then the set (impl/AttachmentSerializer.h); bytes that do not read as a set give the
// null message. Debug texts show only its size.
#define KORVEL_FIELDS_AttachmentsResponse(F) \
    F(AttachmentSet, attachments, {}, BySize<Listed<AttachmentSerializer>>)
KORVEL_RESULT_RESPONSE_CLASS(AttachmentsResponse)

// History slices.

// Asks for the newest messages of a room above an id the client already has (excluded itself): at
// most the limit, those with the greatest ids, top-level messages and replies alike. The limit is
// the client's; the answer is cut at the response budget whatever it says.
#define KORVEL_FIELDS_LatestTextMessagesInRoomRequest(F) \
    F(qint64, roomId, 0, Plain)                          \
    F(qint64, greaterThanTextMessageId, 0, Plain)        \
    F(qint32, maxTextMessagesLimit, 0, Plain)
KORVEL_REQUEST_CLASS(LatestTextMessagesInRoomRequest)

// The newest messages of a room that a LatestTextMessagesInRoomRequest asked for, with their
// attachments. The messages are written within the response budget
// (TextMessageSerializer::toResponseByteArray): in ascending id order, and those that do not fit
// stay out with their attachments after one warning line, so the answer always fits its frame. No
// error on the wire; index 3 is an empty ByteArray that is never read, though a list must still
// hold it.
// Written by its own toArgs, which cuts the messages at the budget.
#define KORVEL_FIELDS_LatestTextMessagesInRoomResponse(F)                      \
    F(qint64, roomId, 0, Plain)                                                \
    F(TextMessageSet, textMessages, {}, BySize<Listed<TextMessageSerializer>>) \
    F(AttachmentSet, attachments, {}, BySize<AfterAnyElement<Listed<AttachmentSerializer>>>)
KORVEL_RESULT_RESPONSE_CLASS(LatestTextMessagesInRoomResponse)

// Asks for one slice of one discussion level of a room (the top-level messages, or the replies
// under the top-level message parentTextMessageId, 0 for the top level): "Next" gives the smallest
// ids above the boundary, "Previous" the greatest ids below it, at most the limit of them; the
// boundary itself is never part of the slice. The limit is the client's; the answer is cut at the
// response budget whatever it says. By index, all six elements; the direction is a Bool on the
// wire, true for Next.
struct TextMessagesInRoomDirection
{
    enum Direction : qint32
    {
        Previous = 0,
        Next = 1,
    };
};

namespace message_fields
{
struct NextFlag : Plain
{
    using Direction = TextMessagesInRoomDirection::Direction;
    static bool read(const ArgList& args, qint64 index, Direction* out)
    {
        bool isNext = false;
        if (!args.read(index, &isNext))
            return false;
        *out = isNext ? TextMessagesInRoomDirection::Next : TextMessagesInRoomDirection::Previous;
        return true;
    }
    static void write(ArgList& args, Direction direction) { args.append(direction == TextMessagesInRoomDirection::Next); }
    static void show(ToStringBuilder& builder, const char* label, Direction direction)
    {
        builder.add(QString::fromLatin1(label), direction == TextMessagesInRoomDirection::Next ? "Next" : "Previous");
    }
};
}

#define KORVEL_FIELDS_TextMessagesInRoomRequest(F) \
    F(qint64, roomId, 0, Plain)                    \
    F(qint64, parentTextMessageId, 0, Plain)       \
    F(qint64, boundaryTextMessageId, 0, Plain)     \
    F(qint32, maxTextMessagesLimit, 0, Plain)      \
    F(Direction, direction, Previous, NextFlag)
KORVEL_REQUEST_CLASS_WITH_BASE(TextMessagesInRoomRequest, TextMessagesInRoomDirection)

// One slice of a room's history that a TextMessagesInRoomRequest asked for, with the attachments of
// its messages and each message's comment count. The messages are written within the response
// budget (TextMessageSerializer::toResponseByteArray): in ascending id order, and those that do not
// fit stay out, with their attachments and counts, after one warning line, so the answer always
// fits its frame. For a "Previous" slice that cut would open a hole next to the boundary, so
// request processing trims such a slice from its far end (the smallest ids) before it builds the
// answer. No error on the wire.
//
// The comment counts travel as an ArgList [Int32 n, (Int64 id, Int32 count) x n]; the empty map is
// [Int32 0], never empty bytes. Empty bytes, a negative n or a missing pair fail the message; of two
// pairs with one id the later wins.
using CommentCounts = QMap<qint64, int>;

namespace message_fields
{
// Shown by its number of entries.
struct CommentCountList : BySize<Record>
{
    static bool decode(const ArgList& args, qint64 index, CommentCounts* counts);
    static void write(ArgList& args, const CommentCounts& counts);
};
}

// Written by its own toArgs, which cuts the messages at the budget.
#define KORVEL_FIELDS_TextMessagesInRoomResponse(F)                            \
    F(qint64, roomId, 0, Plain)                                                \
    F(qint64, parentMessageId, 0, Plain)                                       \
    F(TextMessageSet, textMessages, {}, BySize<Listed<TextMessageSerializer>>) \
    F(AttachmentSet, attachments, {}, BySize<Listed<AttachmentSerializer>>)    \
    F(CommentCounts, commentCountByMessageId, {}, CommentCountList)
KORVEL_RESULT_RESPONSE_CLASS(TextMessagesInRoomResponse)
}
