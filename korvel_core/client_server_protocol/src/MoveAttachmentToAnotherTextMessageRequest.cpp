/*
 * Implements the request that names an attachment and the text message it should move into. The
 * wire order is request id, attachment id, target message id; fromArgs and toArgs each spell it
 * out, so a change to one needs the same change in the other.
 */
#include "MoveAttachmentToAnotherTextMessageRequest.h"

#include <qtaux_core/serialization/ArgReader.h>

namespace client_server_protocol
{
MoveAttachmentToAnotherTextMessageRequest::MoveAttachmentToAnotherTextMessageRequest()
    : Request(NetworkMessageType::MoveAttachmentToAnotherTextMessageRequest)
{
}

MoveAttachmentToAnotherTextMessageRequest::MoveAttachmentToAnotherTextMessageRequest(int requestId,
                                                                                     qint64 attachmentIdToBeMoved,
                                                                                     qint64 textMessageIdToMoveInto)
    : Request(NetworkMessageType::MoveAttachmentToAnotherTextMessageRequest, requestId)
    , m_attachmentIdToBeMoved(attachmentIdToBeMoved)
    , m_textMessageIdToMoveInto(textMessageIdToMoveInto)
{
}

MoveAttachmentToAnotherTextMessageRequest MoveAttachmentToAnotherTextMessageRequest::fromArgs(const ArgList& args)
{
    ArgReader reader(args);
    // The reader moves forward with each call, so these statements must stay in wire order. Both
    // ids are qint64, so swapping them would still parse but exchange their meanings.
    const qint32 requestId = reader.readInt32();
    const qint64 attachmentIdToBeMoved = reader.readInt64();
    const qint64 textMessageIdToMoveInto = reader.readInt64();
    // One check after the three reads covers them all; on an error none of the values read is
    // used.
    if (reader.hasError()) {
        logWrongArgs(NetworkMessageType::MoveAttachmentToAnotherTextMessageRequest, args);
        return MoveAttachmentToAnotherTextMessageRequest();
    }
    return MoveAttachmentToAnotherTextMessageRequest(requestId, attachmentIdToBeMoved, textMessageIdToMoveInto);
}

ArgList MoveAttachmentToAnotherTextMessageRequest::toArgs() const
{
    ArgList args;
    // The cast fixes the element type to the 32-bit integer that readInt32 expects in fromArgs.
    args.append(qint32(requestId()));
    args.append(m_attachmentIdToBeMoved);
    args.append(m_textMessageIdToMoveInto);
    return args;
}

QString MoveAttachmentToAnotherTextMessageRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_attachmentIdToBeMoved", m_attachmentIdToBeMoved);
    builder.add("m_textMessageIdToMoveInto", m_textMessageIdToMoveInto);
    return builder.toString();
}
}
