/*
 * Carries a slice of messages, its attachments and its comment counts as six positional elements,
 * the last three of them nested byte arrays. Writing is not a plain copy of the fields: toArgs
 * takes the message and attachment bytes from budgetedTextMessageSlice and reduces the counts to
 * the messages that were written, while the object keeps its full sets. Reading decodes each
 * nested array in turn, and one failure gives up the whole response.
 */
#include "TextMessagesInRoomResponse.h"

#include <client_server_protocol/src/BudgetedTextMessageSlice.h>
#include <client_server_protocol/src/MessagePattern.h>
#include <client_server_protocol/src/impl/AttachmentSerializer.h>
#include <client_server_protocol/src/impl/TextMessageSerializer.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
TextMessagesInRoomResponse::TextMessagesInRoomResponse()
    : Response(NetworkMessageType::TextMessagesInRoomResponse)
{
}

TextMessagesInRoomResponse::TextMessagesInRoomResponse(int requestId, qint64 roomId, qint64 parentMessageId,
                                                       const TextMessageSet& textMessages,
                                                       const AttachmentSet& attachments,
                                                       const QMap<qint64, int>& commentCountByMessageId)
    : Response(NetworkMessageType::TextMessagesInRoomResponse, requestId, ResponseError())
    , m_roomId(roomId)
    , m_parentMessageId(parentMessageId)
    , m_textMessages(textMessages)
    , m_attachments(attachments)
    , m_commentCountByMessageId(commentCountByMessageId)
{
}

TextMessagesInRoomResponse::TextMessagesInRoomResponse(int requestId, const ResponseError& error)
    : Response(NetworkMessageType::TextMessagesInRoomResponse, requestId, error)
{
}

// Decodes into a local map and assigns *counts only after the last pair has been read, so a false
// result leaves the caller's map as it was.
bool TextMessagesInRoomResponse::commentCountsFromByteArray(const QByteArray& bytes, QMap<qint64, int>* counts)
{
    ArgList args;
    qint32 count = 0;
    // The first element counts pairs, not elements. A negative number has to be refused here,
    // because the loop below would simply not run and the list would pass as an empty map.
    if (!ArgList::fromByteArray(bytes, &args) || !args.read(0, &count) || count < 0)
        return false;
    QMap<qint64, int> result;
    // Element 0 is the count, so pair i sits at 2i + 1 and 2i + 2: with two pairs the ids are at 1
    // and 3, their counts at 2 and 4. The index is widened before the multiplication so that a
    // large i does not overflow 32 bits where qsizetype is wider. A count greater than the pairs
    // present ends at the first missing one.
    for (qint32 i = 0; i < count; ++i) {
        qint64 textMessageId = 0;
        qint32 commentCount = 0;
        if (!args.read(2 * qsizetype(i) + 1, &textMessageId) || !args.read(2 * qsizetype(i) + 2, &commentCount))
            return false;
        result.insert(textMessageId, commentCount);
    }
    *counts = result;
    return true;
}

// QMap iterates in ascending key order, so equal maps give the same element order. The map {7: 2,
// 9: 0} becomes [2, 7, 2, 9, 0].
QByteArray TextMessagesInRoomResponse::commentCountsToByteArray(const QMap<qint64, int>& counts)
{
    ArgList args;
    args.append(qint32(counts.size()));
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        args.append(it.key());
        args.append(qint32(it.value()));
    }
    return args.toByteArray();
}

TextMessagesInRoomResponse TextMessagesInRoomResponse::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    qint64 roomId = 0;
    qint64 parentMessageId = 0;
    QByteArray textMessageBytes;
    QByteArray attachmentBytes;
    QByteArray countBytes;
    TextMessageSet textMessages;
    AttachmentSet attachments;
    QMap<qint64, int> counts;
    // The order matters: the byte arrays must be read from args before the decoders in the same
    // condition use them, which the left-to-right evaluation of || guarantees.
    if (!args.read(0, &requestId) || !args.read(1, &roomId) || !args.read(2, &parentMessageId)
        || !args.read(3, &textMessageBytes) || !args.read(4, &attachmentBytes) || !args.read(5, &countBytes)
        || !TextMessageSerializer::fromByteArray(textMessageBytes, &textMessages)
        || !AttachmentSerializer::fromByteArray(attachmentBytes, &attachments)
        || !commentCountsFromByteArray(countBytes, &counts)) {
        logWrongArgs(NetworkMessageType::TextMessagesInRoomResponse, args);
        return TextMessagesInRoomResponse();
    }
    return TextMessagesInRoomResponse(requestId, roomId, parentMessageId, textMessages, attachments, counts);
}

ArgList TextMessagesInRoomResponse::toArgs() const
{
    const BudgetedTextMessageSlice slice = budgetedTextMessageSlice(m_textMessages, m_attachments);
    // A copy, because this method is const and the member must keep the counts of the messages
    // that are cut.
    QMap<qint64, int> counts = m_commentCountByMessageId;
    // Equal sizes are taken to mean that nothing was cut, and the counts then go out unfiltered.
    // If messages 4, 5 and 6 are held and only 4 and 5 were written, the sizes are 2 and 3, and
    // the entry for 6 is erased.
    if (slice.writtenTextMessageIds.size() != m_textMessages.size()) {
        // The loop header has no increment because erase already returns the next entry; advancing
        // the erased iterator would be invalid.
        for (auto it = counts.begin(); it != counts.end();)
            it = slice.writtenTextMessageIds.contains(it.key()) ? std::next(it) : counts.erase(it);
    }
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_roomId);
    args.append(m_parentMessageId);
    args.append(slice.textMessageBytes);
    args.append(slice.attachmentBytes);
    args.append(commentCountsToByteArray(counts));
    return args;
}

// The sizes are those of the members, so after a cut in toArgs they can be greater than what was
// sent.
QString TextMessagesInRoomResponse::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME, Response::toString());
    builder.add("m_roomId", m_roomId);
    builder.add("m_parentMessageId", m_parentMessageId);
    builder.add("m_textMessages.size()", m_textMessages.size());
    builder.add("m_attachments.size()", m_attachments.size());
    builder.add("m_commentCountByMessageId.size()", m_commentCountByMessageId.size());
    return builder.toString();
}
}
