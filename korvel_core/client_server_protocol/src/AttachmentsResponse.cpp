/*
 * Sends a set of attachments as one byte array after the request id, and rebuilds the set on
 * arrival. AttachmentSerializer does the conversion both ways, so this class deals only with the
 * two list elements and the null result.
 */
#include "AttachmentsResponse.h"

#include <client_server_protocol/src/MessagePattern.h>
#include <client_server_protocol/src/impl/AttachmentSerializer.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
AttachmentsResponse::AttachmentsResponse()
    : Response(NetworkMessageType::AttachmentsResponse)
{
}

AttachmentsResponse::AttachmentsResponse(int requestId, const AttachmentSet& attachments)
    : Response(NetworkMessageType::AttachmentsResponse, requestId, ResponseError())
    , m_attachments(attachments)
{
}

// The error is for local use: toArgs writes the set, here an empty one, and has no element for the
// error.
AttachmentsResponse::AttachmentsResponse(int requestId, const ResponseError& error)
    : Response(NetworkMessageType::AttachmentsResponse, requestId, error)
{
}

AttachmentsResponse AttachmentsResponse::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    QByteArray bytes;
    AttachmentSet attachments;
    // The order matters: the serializer decodes what the second read has put into bytes, and is
    // not reached if that read fails.
    if (!args.read(0, &requestId) || !args.read(1, &bytes) || !AttachmentSerializer::fromByteArray(bytes, &attachments)) {
        logWrongArgs(NetworkMessageType::AttachmentsResponse, args);
        return AttachmentsResponse();
    }
    return AttachmentsResponse(requestId, attachments);
}

ArgList AttachmentsResponse::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(AttachmentSerializer::toByteArray(m_attachments.list()));
    return args;
}

QString AttachmentsResponse::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME, Response::toString());
    builder.add("m_attachments.size()", m_attachments.size());
    return builder.toString();
}
}
