/*
 * Carries the outcome of an attachment request as three elements: request id, error bytes and
 * attachment bytes. The two public forms, success and failure, delegate to one constructor that
 * fills in the missing half with an empty error or an empty attachment. fromArgs uses that same
 * constructor, so a received message can hold both parts as they came.
 */
#include "CreateAttachmentResponse.h"

#include <client_server_protocol/src/MessagePattern.h>
#include <client_server_protocol/src/impl/AttachmentSerializer.h>

#include <qtaux_core/prime/ToStringBuilder.h>
#include <qtaux_core/serialization/ArgReader.h>

namespace client_server_protocol
{
CreateAttachmentResponse::CreateAttachmentResponse()
    : Response(NetworkMessageType::CreateAttachmentResponse)
{
}

CreateAttachmentResponse::CreateAttachmentResponse(int requestId, const Attachment& attachment)
    : CreateAttachmentResponse(requestId, ResponseError(), attachment)
{
}

CreateAttachmentResponse::CreateAttachmentResponse(int requestId, const ResponseError& error)
    : CreateAttachmentResponse(requestId, error, Attachment())
{
}

CreateAttachmentResponse::CreateAttachmentResponse(int requestId, const ResponseError& error,
                                                   const Attachment& attachment)
    : Response(NetworkMessageType::CreateAttachmentResponse, requestId, error)
    , m_attachment(attachment)
{
}

CreateAttachmentResponse CreateAttachmentResponse::fromArgs(const ArgList& args)
{
    // The reader takes elements in call order, so these three reads must stay in the order in
    // which toArgs appends. Failures are collected and asked for once, below.
    ArgReader reader(args);
    const qint32 requestId = reader.readInt32();
    const QByteArray errorBytes = reader.readByteArray();
    const QByteArray attachmentBytes = reader.readByteArray();
    Attachment attachment;
    // hasError() comes first, so the attachment bytes are decoded only when all three reads
    // succeeded.
    if (reader.hasError() || !AttachmentSerializer::fromByteArray(attachmentBytes, &attachment)) {
        logWrongArgs(NetworkMessageType::CreateAttachmentResponse, args);
        return CreateAttachmentResponse();
    }
    // The error bytes are decoded without a check here; only the reads and the attachment decide
    // whether the list is accepted.
    return CreateAttachmentResponse(requestId, ResponseError::fromByteArray(errorBytes), attachment);
}

ArgList CreateAttachmentResponse::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(error().toByteArray());
    args.append(AttachmentSerializer::toByteArray(m_attachment));
    return args;
}

QString CreateAttachmentResponse::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME, Response::toString());
    builder.add("m_attachment.toString()", m_attachment.toString());
    return builder.toString();
}
}
