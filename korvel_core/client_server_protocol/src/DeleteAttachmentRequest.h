#pragma once

// A client deletes one attachment; the answer carries the request id and the error only.

#include <client_server_protocol/src/MessageShapes.h>

namespace client_server_protocol
{
class DeleteAttachmentRequest : public Request
{
public:
    DeleteAttachmentRequest();
    DeleteAttachmentRequest(int requestId, qint64 attachmentId);

    qint64 attachmentId() const { return m_attachmentId; }

    // By index, both required.
    static DeleteAttachmentRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    // Without the request id.
    QString toString() const override;

private:
    qint64 m_attachmentId = 0;
};

class DeleteAttachmentResponse
    : public ErrorOnlyResponse<DeleteAttachmentResponse, NetworkMessageType::DeleteAttachmentResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

KORVEL_NETWORK_MESSAGE_CLASS(DeleteAttachmentRequest)
KORVEL_NETWORK_MESSAGE_CLASS(DeleteAttachmentResponse)
}
