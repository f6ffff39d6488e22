/*
 * Asks for a byte range of a stored attachment. The length is optional when reading but written by
 * toArgs without condition, so a request parsed from three elements goes out again with four.
 */
#include "AttachmentChunkRequest.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
AttachmentChunkRequest::AttachmentChunkRequest()
    : Request(NetworkMessageType::AttachmentChunkRequest)
{
}

AttachmentChunkRequest::AttachmentChunkRequest(int requestId, qint64 attachmentId, qint64 dataChunkOffset,
                                               qint32 dataChunkLength)
    : Request(NetworkMessageType::AttachmentChunkRequest, requestId)
    , m_attachmentId(attachmentId)
    , m_dataChunkOffset(dataChunkOffset)
    , m_dataChunkLength(dataChunkLength)
{
}

AttachmentChunkRequest AttachmentChunkRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    qint64 attachmentId = 0;
    qint64 dataChunkOffset = 0;
    // Preset to what a short list asks for. The list 5, 42, 0 has no fourth element, so it asks
    // for 1000 * 1024 = 1024000 bytes from the start of attachment 42.
    qint32 dataChunkLength = kDefaultDataChunkLength;
    // The count test lets a missing length pass, while a length that is present but unreadable
    // fails the whole request instead of falling back to the default.
    if (!args.read(0, &requestId) || !args.read(1, &attachmentId) || !args.read(2, &dataChunkOffset)
        || (args.count() > 3 && !args.read(3, &dataChunkLength))) {
        logWrongArgs(NetworkMessageType::AttachmentChunkRequest, args);
        return AttachmentChunkRequest();
    }
    return AttachmentChunkRequest(requestId, attachmentId, dataChunkOffset, dataChunkLength);
}

ArgList AttachmentChunkRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_attachmentId);
    args.append(m_dataChunkOffset);
    args.append(m_dataChunkLength);
    return args;
}

QString AttachmentChunkRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("requestId()", requestId());
    builder.add("m_attachmentId", m_attachmentId);
    builder.add("m_dataChunkOffset", m_dataChunkOffset);
    builder.add("m_dataChunkLength", m_dataChunkLength);
    return builder.toString();
}
}
