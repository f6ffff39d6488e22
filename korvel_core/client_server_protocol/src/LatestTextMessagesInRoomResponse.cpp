/*
 * Carries a room's messages and their attachments, each set packed into one byte array of a
 * five-element list. Reading checks the list first and decodes the bytes after that; writing first
 * cuts the sets to the budget. The object can therefore hold more messages than it sends.
 */
#include "LatestTextMessagesInRoomResponse.h"

#include <client_server_protocol/src/BudgetedTextMessageSlice.h>
#include <client_server_protocol/src/MessagePattern.h>
#include <client_server_protocol/src/impl/AttachmentSerializer.h>
#include <client_server_protocol/src/impl/TextMessageSerializer.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
LatestTextMessagesInRoomResponse::LatestTextMessagesInRoomResponse()
    : Response(NetworkMessageType::LatestTextMessagesInRoomResponse)
{
}

LatestTextMessagesInRoomResponse::LatestTextMessagesInRoomResponse(int requestId, qint64 roomId,
                                                                   const TextMessageSet& textMessages,
                                                                   const AttachmentSet& attachments)
    : Response(NetworkMessageType::LatestTextMessagesInRoomResponse, requestId, ResponseError())
    , m_roomId(roomId)
    , m_textMessages(textMessages)
    , m_attachments(attachments)
{
}

// The room id and both sets keep their defaults. toArgs does not write the error, so it is lost
// once the response is sent.
LatestTextMessagesInRoomResponse::LatestTextMessagesInRoomResponse(int requestId, const ResponseError& error)
    : Response(NetworkMessageType::LatestTextMessagesInRoomResponse, requestId, error)
{
}

LatestTextMessagesInRoomResponse LatestTextMessagesInRoomResponse::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    qint64 roomId = 0;
    QByteArray textMessageBytes;
    QByteArray attachmentBytes;
    TextMessageSet textMessages;
    AttachmentSet attachments;
    // Index 3 is skipped unseen, but must be there.
    if (!args.read(0, &requestId) || !args.read(1, &roomId) || !args.read(2, &textMessageBytes)
        || !args.read(4, &attachmentBytes) || !TextMessageSerializer::fromByteArray(textMessageBytes, &textMessages)
        || !AttachmentSerializer::fromByteArray(attachmentBytes, &attachments)) {
        // Reached for a missing element and for bytes that do not decode alike. The order of the
        // condition matters: the serializers run only after the four reads succeeded, messages
        // before attachments.
        logWrongArgs(NetworkMessageType::LatestTextMessagesInRoomResponse, args);
        return LatestTextMessagesInRoomResponse();
    }
    return LatestTextMessagesInRoomResponse(requestId, roomId, textMessages, attachments);
}

ArgList LatestTextMessagesInRoomResponse::toArgs() const
{
    // The cut is made on every call and leaves the members untouched. Both byte arrays must come
    // from this same slice, so that attachments match the messages kept.
    const BudgetedTextMessageSlice slice = budgetedTextMessageSlice(m_textMessages, m_attachments);
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_roomId);
    args.append(slice.textMessageBytes);
    // Holds index 3, keeping the attachments at index 4 where fromArgs looks for them.
    args.append(QByteArray());
    args.append(slice.attachmentBytes);
    return args;
}

QString LatestTextMessagesInRoomResponse::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME, Response::toString());
    builder.add("m_roomId", m_roomId);
    // Counts the members, not the slice, so this can exceed the number of messages written.
    builder.add("m_textMessages.size()", m_textMessages.size());
    builder.add("m_attachments.size()", m_attachments.size());
    return builder.toString();
}
}
