/*
 * Carries the new state of one attachment and converts the state between its enumeration and its
 * number on the wire. fromArgs distinguishes two kinds of bad input: arguments that do not read
 * give a null request, while a number outside the table still gives a usable request that bears a
 * mark.
 */
#include "UpdateAttachmentStateRequest.h"

#include <qtaux_core/serialization/ArgReader.h>

namespace client_server_protocol
{
UpdateAttachmentStateRequest::UpdateAttachmentStateRequest()
    : Request(NetworkMessageType::UpdateAttachmentStateRequest)
{
}

UpdateAttachmentStateRequest::UpdateAttachmentStateRequest(int requestId, qint64 attachmentId,
                                                           AttachmentState attachmentState)
    : Request(NetworkMessageType::UpdateAttachmentStateRequest, requestId)
    , m_attachmentId(attachmentId)
    , m_attachmentState(attachmentState)
{
}

UpdateAttachmentStateRequest UpdateAttachmentStateRequest::fromArgs(const ArgList& args)
{
    // The reader takes no indexes, so the order of these three calls is the wire order and must
    // match toArgs. One hasError() check after them covers all three reads, and the values must
    // not be used before it.
    ArgReader reader(args);
    const qint32 requestId = reader.readInt32();
    const qint64 attachmentId = reader.readInt64();
    const qint8 state = reader.readInt8();
    if (reader.hasError()) {
        logWrongArgs(NetworkMessageType::UpdateAttachmentStateRequest, args);
        return UpdateAttachmentStateRequest();
    }
    bool outOfTable = false;
    UpdateAttachmentStateRequest request(requestId, attachmentId,
                                         enumerationFromWire<AttachmentState>(state, &outOfTable));
    // The constructor does not take the mark, so it has to be set on the finished request before
    // it is returned.
    request.markOutOfTableEnumeration(outOfTable);
    return request;
}

ArgList UpdateAttachmentStateRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_attachmentId);
    // Writes the number of the state held, not the number received, and the mark is not written: a
    // request read with an unknown state does not reproduce its original list.
    args.append(m_attachmentState.intValue());
    return args;
}

QString UpdateAttachmentStateRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("requestId()", requestId());
    builder.add("m_attachmentId", m_attachmentId);
    builder.add("m_attachmentState.name()", m_attachmentState.name());
    return builder.toString();
}
}
