/*
 * Converts the request to rename an attachment between its typed fields and the positional list
 * [request id, attachment id, file name]. fromArgs and toArgs must agree on that order and on the
 * element types, since elements are found by index alone. A list that cannot be read gives the
 * null request.
 */
#include "RenameAttachmentRequest.h"

namespace client_server_protocol
{
RenameAttachmentRequest::RenameAttachmentRequest()
    : Request(NetworkMessageType::RenameAttachmentRequest)
{
}

RenameAttachmentRequest::RenameAttachmentRequest(int requestId, qint64 attachmentId, const QString& attachmentFileName)
    : Request(NetworkMessageType::RenameAttachmentRequest, requestId)
    , m_attachmentId(attachmentId)
    , m_attachmentFileName(attachmentFileName)
{
}

RenameAttachmentRequest RenameAttachmentRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    qint64 attachmentId = 0;
    QString attachmentFileName;
    // Reading stops at the first element that fails, and the request id is dropped with the rest:
    // the null request has id 0 even if element 0 was readable.
    if (!args.read(0, &requestId) || !args.read(1, &attachmentId) || !args.read(2, &attachmentFileName)) {
        logWrongArgs(NetworkMessageType::RenameAttachmentRequest, args);
        return RenameAttachmentRequest();
    }
    return RenameAttachmentRequest(requestId, attachmentId, attachmentFileName);
}

ArgList RenameAttachmentRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_attachmentId);
    args.append(m_attachmentFileName);
    return args;
}

// The request id is left out, so requests that differ in it alone print alike.
QString RenameAttachmentRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_attachmentId", m_attachmentId);
    builder.add("m_attachmentFileName", m_attachmentFileName);
    return builder.toString();
}
}
