/*
 * Packs one piece of an upload, with its attachment id and byte offset, into a four-element
 * argument list and unpacks it again. Nothing here compares the offset with the stored file; the
 * values pass through as sent.
 */
#include "AppendAttachmentChunkRequest.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
AppendAttachmentChunkRequest::AppendAttachmentChunkRequest()
    : Request(NetworkMessageType::AppendAttachmentChunkRequest)
{
}

AppendAttachmentChunkRequest::AppendAttachmentChunkRequest(int requestId, qint64 attachmentId, qint64 chunkOffset,
                                                           const QByteArray& chunkData)
    : Request(NetworkMessageType::AppendAttachmentChunkRequest, requestId)
    , m_attachmentId(attachmentId)
    , m_chunkOffset(chunkOffset)
    , m_chunkData(chunkData)
{
}

AppendAttachmentChunkRequest AppendAttachmentChunkRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    qint64 attachmentId = 0;
    qint64 chunkOffset = 0;
    QByteArray chunkData;
    // The reads stop at the first one that fails, and the whole request is then dropped, because a
    // chunk without its offset can't be placed. Elements after index 3 are ignored.
    if (!args.read(0, &requestId) || !args.read(1, &attachmentId) || !args.read(2, &chunkOffset)
        || !args.read(3, &chunkData)) {
        logWrongArgs(NetworkMessageType::AppendAttachmentChunkRequest, args);
        return AppendAttachmentChunkRequest();
    }
    return AppendAttachmentChunkRequest(requestId, attachmentId, chunkOffset, chunkData);
}

ArgList AppendAttachmentChunkRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_attachmentId);
    args.append(m_chunkOffset);
    args.append(m_chunkData);
    return args;
}

QString AppendAttachmentChunkRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("requestId()", requestId());
    builder.add("m_attachmentId", m_attachmentId);
    builder.add("m_chunkOffset", m_chunkOffset);
    // The size stands in for the bytes, which could make a log line as long as the chunk.
    builder.add("m_chunkData.size()", m_chunkData.size());
    return builder.toString();
}
}
