/*
 * Reports how one append went. Two error channels meet here: the Response error, which toArgs does
 * not send, and m_error, which it does. fromArgs reads front to back with an ArgReader, so the
 * order of its calls is the wire layout and must match the order of the appends in toArgs.
 */
#include "AppendAttachmentChunkResponse.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>
#include <qtaux_core/serialization/ArgReader.h>

namespace client_server_protocol
{
AppendAttachmentChunkResponse::AppendAttachmentChunkResponse()
    : Response(NetworkMessageType::AppendAttachmentChunkResponse)
{
}

AppendAttachmentChunkResponse::AppendAttachmentChunkResponse(int requestId, qint64 attachmentId,
                                                             AppendAttachmentChunkError error)
    : Response(NetworkMessageType::AppendAttachmentChunkResponse, requestId, ResponseError())
    , m_attachmentId(attachmentId)
    , m_error(error)
{
}

AppendAttachmentChunkResponse::AppendAttachmentChunkResponse(int requestId, const ResponseError& error)
    : Response(NetworkMessageType::AppendAttachmentChunkResponse, requestId, error)
{
}

AppendAttachmentChunkResponse AppendAttachmentChunkResponse::fromArgs(const ArgList& args)
{
    ArgReader reader(args);
    const qint32 requestId = reader.readInt32();
    // The value is discarded, but the read must stay: it moves the reader past index 1 to the
    // attachment id.
    reader.readByteArray();
    const qint64 attachmentId = reader.readInt64();
    // Here hasError means that an outcome element is present, not that reading failed. A list of
    // three elements gives Ok; a fourth element of 3 gives WrongChunkOffsetError.
    const bool hasError = !reader.hasError() && reader.hasNext();
    const qint8 errorValue = hasError ? reader.readInt8() : qint8(AppendAttachmentChunkError::Ok);
    // Also catches a fourth element that is present but not readable as Int8.
    if (reader.hasError()) {
        logWrongArgs(NetworkMessageType::AppendAttachmentChunkResponse, args);
        return AppendAttachmentChunkResponse();
    }
    // Converted only now, so that a wrong list logs one line.
    return AppendAttachmentChunkResponse(requestId, attachmentId,
                                         hasError ? AppendAttachmentChunkError::fromInt(errorValue)
                                                  : AppendAttachmentChunkError());
}

ArgList AppendAttachmentChunkResponse::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    // Holds index 1, so that the attachment id stays at index 2.
    args.append(QByteArray());
    args.append(m_attachmentId);
    args.append(m_error.intValue());
    return args;
}

QString AppendAttachmentChunkResponse::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME, Response::toString());
    builder.add("m_attachmentId", m_attachmentId);
    builder.add("m_error.name()", m_error.name());
    return builder.toString();
}
}
