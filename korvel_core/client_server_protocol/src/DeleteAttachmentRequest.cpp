/*
 * Converts an attachment deletion request to a positional argument list and back. toArgs writes
 * the request id and then the attachment id, and fromArgs reads them by those same positions, so
 * the two must change together.
 */
#include "DeleteAttachmentRequest.h"

namespace client_server_protocol
{
DeleteAttachmentRequest::DeleteAttachmentRequest()
    : Request(NetworkMessageType::DeleteAttachmentRequest)
{
}

DeleteAttachmentRequest::DeleteAttachmentRequest(int requestId, qint64 attachmentId)
    : Request(NetworkMessageType::DeleteAttachmentRequest, requestId)
    , m_attachmentId(attachmentId)
{
}

DeleteAttachmentRequest DeleteAttachmentRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    qint64 attachmentId = 0;
    // Elements past index 1 are not looked at, so a longer list still parses.
    if (!args.read(0, &requestId) || !args.read(1, &attachmentId)) {
        logWrongArgs(NetworkMessageType::DeleteAttachmentRequest, args);
        return DeleteAttachmentRequest();
    }
    return DeleteAttachmentRequest(requestId, attachmentId);
}

ArgList DeleteAttachmentRequest::toArgs() const
{
    ArgList args;
    // The cast pins the element to 32 bits, the type fromArgs reads at index 0.
    args.append(qint32(requestId()));
    args.append(m_attachmentId);
    return args;
}

QString DeleteAttachmentRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_attachmentId", m_attachmentId);
    return builder.toString();
}
}
