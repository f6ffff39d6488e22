/*
 * Brings back a piece of an attachment's file together with the Response error. fromArgs pulls the
 * five elements in sequence through an ArgReader, so its reads must keep the order of the appends
 * in toArgs. The error travels as bytes inside the list, so a failure has the same five-element
 * shape as a success.
 */
#include "AttachmentChunkResponse.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>
#include <qtaux_core/serialization/ArgReader.h>

namespace client_server_protocol
{
AttachmentChunkResponse::AttachmentChunkResponse()
    : Response(NetworkMessageType::AttachmentChunkResponse)
{
}

AttachmentChunkResponse::AttachmentChunkResponse(int requestId, const ResponseError& error, qint64 attachmentId,
                                                 qint64 offset, const QByteArray& data)
    : Response(NetworkMessageType::AttachmentChunkResponse, requestId, error)
    , m_attachmentId(attachmentId)
    , m_offset(offset)
    , m_data(data)
{
}

AttachmentChunkResponse AttachmentChunkResponse::fromArgs(const ArgList& args)
{
    ArgReader reader(args);
    const qint32 requestId = reader.readInt32();
    const QByteArray errorBytes = reader.readByteArray();
    const qint64 attachmentId = reader.readInt64();
    const qint64 offset = reader.readInt64();
    const QByteArray data = reader.readByteArray();
    // One check after the last read covers all five; until it passes, the values above must not be
    // used.
    if (reader.hasError()) {
        logWrongArgs(NetworkMessageType::AttachmentChunkResponse, args);
        return AttachmentChunkResponse();
    }
    return AttachmentChunkResponse(requestId, ResponseError::fromByteArray(errorBytes), attachmentId, offset, data);
}

ArgList AttachmentChunkResponse::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    // Written on success too, so that the attachment id stays at index 2.
    args.append(error().toByteArray());
    args.append(m_attachmentId);
    args.append(m_offset);
    args.append(m_data);
    return args;
}

QString AttachmentChunkResponse::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME, Response::toString());
    builder.add("m_attachmentId", m_attachmentId);
    builder.add("m_offset", m_offset);
    builder.add("m_data.size()", m_data.size());
    return builder.toString();
}
}
