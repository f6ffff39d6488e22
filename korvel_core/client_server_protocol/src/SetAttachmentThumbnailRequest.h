#pragma once

// A client gives the thumbnail image of an attachment; the server keeps the bytes unchanged, and
// the parser sets no condition on their format or size. The answer carries the request id and the
// error only.

#include <client_server_protocol/src/AttachmentIdAndBytesRequest.h>

namespace client_server_protocol
{
class SetAttachmentThumbnailRequest
    : public AttachmentIdAndBytesRequest<SetAttachmentThumbnailRequest, NetworkMessageType::SetAttachmentThumbnailRequest,
                                         "m_thumbnailImageData.length()", BytesShown::Length>
{
public:
    using AttachmentIdAndBytesRequest::AttachmentIdAndBytesRequest;

    const QByteArray& thumbnailImageData() const { return bytes(); }
};

#define KORVEL_FIELDS_SetAttachmentThumbnailResponse(F)
KORVEL_RESPONSE_CLASS(SetAttachmentThumbnailResponse)

KORVEL_NETWORK_MESSAGE_CLASS(SetAttachmentThumbnailRequest)
}
