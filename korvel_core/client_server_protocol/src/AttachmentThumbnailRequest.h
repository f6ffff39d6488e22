#pragma once

// A client asks for the thumbnail of an attachment; AttachmentThumbnailResponse answers.

#include <client_server_protocol/src/MessageShapes.h>

namespace client_server_protocol
{
class AttachmentThumbnailRequest
    : public RequestWithValue<AttachmentThumbnailRequest, NetworkMessageType::AttachmentThumbnailRequest, qint64,
                              "m_attachmentId">
{
public:
    using RequestWithValue::RequestWithValue;

    qint64 attachmentId() const { return value(); }
};

KORVEL_NETWORK_MESSAGE_CLASS(AttachmentThumbnailRequest)
}
