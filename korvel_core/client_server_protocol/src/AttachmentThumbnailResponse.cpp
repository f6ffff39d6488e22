/*
 * Turns a thumbnail answer into the list [Int32 request id, ByteArray error, Int64 attachment id,
 * ByteArray image] and back. Unlike AttachmentFileInfoResponse, it sends its error, as bytes at
 * index 1. fromArgs takes the elements in sequence and checks for failure once, after the last of
 * them.
 */
#include "AttachmentThumbnailResponse.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>
#include <qtaux_core/serialization/ArgReader.h>

namespace client_server_protocol
{
AttachmentThumbnailResponse::AttachmentThumbnailResponse()
    : Response(NetworkMessageType::AttachmentThumbnailResponse)
{
}

// Nothing here ties the error to the image: both are stored as given, and toArgs writes both.
AttachmentThumbnailResponse::AttachmentThumbnailResponse(int requestId, const ResponseError& error,
                                                         qint64 attachmentId, const QByteArray& thumbnailImageData)
    : Response(NetworkMessageType::AttachmentThumbnailResponse, requestId, error)
    , m_attachmentId(attachmentId)
    , m_thumbnailImageData(thumbnailImageData)
{
}

AttachmentThumbnailResponse AttachmentThumbnailResponse::fromArgs(const ArgList& args)
{
    ArgReader reader(args);
    // The order of these reads is the wire order. The error and the image are both byte arrays, so
    // swapping those two reads would still parse and put image bytes into the error.
    const qint32 requestId = reader.readInt32();
    const QByteArray errorBytes = reader.readByteArray();
    const qint64 attachmentId = reader.readInt64();
    const QByteArray thumbnailImageData = reader.readByteArray();
    if (reader.hasError()) {
        logWrongArgs(NetworkMessageType::AttachmentThumbnailResponse, args);
        return AttachmentThumbnailResponse();
    }
    // The error bytes are decoded only once all four reads have succeeded.
    return AttachmentThumbnailResponse(requestId, ResponseError::fromByteArray(errorBytes), attachmentId,
                                       thumbnailImageData);
}

ArgList AttachmentThumbnailResponse::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(error().toByteArray());
    args.append(m_attachmentId);
    args.append(m_thumbnailImageData);
    return args;
}

QString AttachmentThumbnailResponse::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME, Response::toString());
    builder.add("m_attachmentId", m_attachmentId);
    builder.add("m_thumbnailImageData.length()", m_thumbnailImageData.length());
    return builder.toString();
}
}
