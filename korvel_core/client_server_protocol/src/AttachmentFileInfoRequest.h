#pragma once

// A client asks what the server holds of one attachment's file; AttachmentFileInfoResponse answers.

#include <client_server_protocol/src/MessageShapes.h>

namespace client_server_protocol
{
class AttachmentFileInfoRequest
    : public RequestWithValue<AttachmentFileInfoRequest, NetworkMessageType::AttachmentFileInfoRequest, qint64,
                              "m_attachmentId">
{
public:
    using RequestWithValue::RequestWithValue;

    qint64 attachmentId() const { return value(); }
};

KORVEL_NETWORK_MESSAGE_CLASS(AttachmentFileInfoRequest)
}
