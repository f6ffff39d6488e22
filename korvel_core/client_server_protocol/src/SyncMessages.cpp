// Synchronisation, fetching by id and history slices of text messages and attachments: the
// parsers, writers and debug texts of the family's classes, from their field lists.
#include <client_server_protocol/src/SyncMessages.h>

#include <client_server_protocol/src/MessageFieldsImpl.h>
#include <client_server_protocol/src/impl/AttachmentSerializer.h>
#include <client_server_protocol/src/impl/TextMessageSerializer.h>

namespace client_server_protocol
{
// Nothing else in this field depends on how many messages were written, so the count is not asked
// for. Answers with attachments use budgetedTextMessageSlice instead.
void message_fields::BudgetedTextMessages::write(ArgList& args, const TextMessageSet& textMessages)
{
    args.append(TextMessageSerializer::toResponseByteArray(textMessages.list()));
}

namespace
{
// The message part of the answers that carry a slice of a room's history with the attachments of
// its messages: the messages go through TextMessageSerializer::toResponseByteArray, so the answer
// fits its frame whatever limit the client asked for, and the attachments of the messages left out
// stay out with them.
struct BudgetedTextMessageSlice
{
    // Encoded form of the messages that were written, ready to append to an answer.
    QByteArray textMessageBytes;
    // Ids of the messages written, ascending.
    FlatSet<qint64> writtenTextMessageIds;
    // Encoded attachments; after a cut, only those whose message id is in the set above.
    QByteArray attachmentBytes;
};

// Encodes the messages first, because only that step tells how many were written; the attachments
// are then chosen to match.
BudgetedTextMessageSlice budgetedTextMessageSlice(const TextMessageSet& textMessages, const AttachmentSet& attachments)
{
    BudgetedTextMessageSlice slice;
    int writtenCount = 0;
    slice.textMessageBytes = TextMessageSerializer::toResponseByteArray(textMessages.list(), &writtenCount);
    // Relies on the written messages being the first ones of the list. With five messages and a
    // count of 3, the ids at positions 0 to 2 are collected.
    for (qsizetype i = 0; i < writtenCount; ++i)
        slice.writtenTextMessageIds.insert(textMessages.list().at(i).textMessageId());
    // With nothing cut, the attachments are encoded as they are, without a lookup for each.
    if (writtenCount == textMessages.size()) {
        slice.attachmentBytes = AttachmentSerializer::toByteArray(attachments.list());
        return slice;
    }
    QList<Attachment> kept;
    for (const Attachment& attachment : attachments.list()) {
        if (slice.writtenTextMessageIds.contains(attachment.textMessageId()))
            kept.append(attachment);
    }
    slice.attachmentBytes = AttachmentSerializer::toByteArray(kept);
    return slice;
}
}

// The two in-room responses take only their parser and debug text from the macros. Their toArgs is
// written by hand below, since several of their entries depend on which messages were written.
KORVEL_DEFINE_MESSAGE(AttachmentIdToLastModifiedRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(AttachmentIdToLastModifiedResponse, kNoWireError)
KORVEL_DEFINE_MESSAGE(AttachmentPagesRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(AttachmentPagesResponse, kNoWireError)
KORVEL_DEFINE_MESSAGE(AttachmentSummaryChecksumsRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(AttachmentSummaryChecksumsResponse, kNoWireError)
KORVEL_DEFINE_MESSAGE(AttachmentsRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(AttachmentsResponse, kNoWireError)
KORVEL_DEFINE_MESSAGE(DataSyncRequiredEvent, kUsualForm)
KORVEL_DEFINE_MESSAGE(LatestTextMessagesInRoomRequest, kUsualForm)
KORVEL_DEFINE_FROM_ARGS(LatestTextMessagesInRoomResponse, kNoWireError)
KORVEL_DEFINE_TO_STRING(LatestTextMessagesInRoomResponse, kNoWireError)
KORVEL_DEFINE_MESSAGE(TextMessageIdToLastModifiedRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(TextMessageIdToLastModifiedResponse, kNoWireError)
KORVEL_DEFINE_MESSAGE(TextMessagePagesRequest, kIsNullEntry)
KORVEL_DEFINE_MESSAGE(TextMessagePagesResponse, kNoWireError)
KORVEL_DEFINE_MESSAGE(TextMessageSummaryChecksumsRequest, kIsNullEntry)
KORVEL_DEFINE_MESSAGE(TextMessageSummaryChecksumsResponse, kNoWireError)
KORVEL_DEFINE_MESSAGE(TextMessagesInRoomRequest, kUsualForm)
KORVEL_DEFINE_FROM_ARGS(TextMessagesInRoomResponse, kNoWireError)
KORVEL_DEFINE_TO_STRING(TextMessagesInRoomResponse, kNoWireError)
KORVEL_DEFINE_MESSAGE(TextMessagesRequest, kUsualForm)
KORVEL_DEFINE_MESSAGE(TextMessagesResponse, kNoWireErrorEmptyTail)

ArgList LatestTextMessagesInRoomResponse::toArgs() const
{
    const BudgetedTextMessageSlice slice = budgetedTextMessageSlice(m_textMessages, m_attachments);
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_roomId);
    args.append(slice.textMessageBytes);
    // An empty entry holds position 3, which puts the attachments at position 4.
    args.append(QByteArray());
    args.append(slice.attachmentBytes);
    return args;
}

ArgList TextMessagesInRoomResponse::toArgs() const
{
    const BudgetedTextMessageSlice slice = budgetedTextMessageSlice(m_textMessages, m_attachments);
    // A copy, because the method is const and the counts may have to be trimmed to the messages
    // written.
    CommentCounts counts = m_commentCountByMessageId;
    // Fewer ids than messages means that some were left out, and their comment counts must go too.
    // Since erase returns the next iterator, the loop advances either by that or by std::next, not
    // by both.
    if (slice.writtenTextMessageIds.size() != m_textMessages.size()) {
        for (auto it = counts.begin(); it != counts.end();)
            it = slice.writtenTextMessageIds.contains(it.key()) ? std::next(it) : counts.erase(it);
    }
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_roomId);
    args.append(m_parentMessageId);
    args.append(slice.textMessageBytes);
    args.append(slice.attachmentBytes);
    message_fields::CommentCountList::write(args, counts);
    return args;
}

namespace message_fields
{
// Reads a nested list made of a count followed by pairs of message id and comment count. The
// output is assigned only after every pair has read, so a failure leaves the caller's map
// untouched.
bool CommentCountList::decode(const ArgList& listArgs, qint64 index, CommentCounts* counts)
{
    ArgList args;
    qint32 count = 0;
    // A negative count is refused here; a count of zero is valid and gives an empty map.
    if (!ArgList::fromByteArray(bytesAt(listArgs, index), &args) || !args.read(0, &count) || count < 0)
        return false;
    CommentCounts result;
    for (qint32 i = 0; i < count; ++i) {
        qint64 textMessageId = 0;
        qint32 commentCount = 0;
        // Pair i sits at positions 2i+1 and 2i+2, after the count: pair 0 at 1 and 2, pair 1 at 3
        // and 4. A count larger than the pairs present fails at the first missing one. The index
        // is widened before doubling so that a large count cannot overflow 32 bits.
        if (!args.read(2 * qsizetype(i) + 1, &textMessageId) || !args.read(2 * qsizetype(i) + 2, &commentCount))
            return false;
        result.insert(textMessageId, commentCount);
    }
    *counts = result;
    return true;
}

// Mirror of decode: the count goes first, then each id directly before its number. Two entries
// give five arguments, packed into one byte array so that the outer list grows by a single entry.
void CommentCountList::write(ArgList& listArgs, const CommentCounts& counts)
{
    ArgList args;
    args.append(qint32(counts.size()));
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        args.append(it.key());
        args.append(qint32(it.value()));
    }
    listArgs.append(args.toByteArray());
}
}
}
