#pragma once

// A client gives an attachment a new file name (request processing refuses an empty one); the
// answer carries the request id and the error only.

#include <client_server_protocol/src/MessageShapes.h>

#include <QString>

namespace client_server_protocol
{
class RenameAttachmentRequest : public Request
{
public:
    RenameAttachmentRequest();
    RenameAttachmentRequest(int requestId, qint64 attachmentId, const QString& attachmentFileName);

    qint64 attachmentId() const { return m_attachmentId; }
    const QString& attachmentFileName() const { return m_attachmentFileName; }

    // By index, all three required.
    static RenameAttachmentRequest fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_attachmentId = 0;
    QString m_attachmentFileName;
};

class RenameAttachmentResponse
    : public ErrorOnlyResponse<RenameAttachmentResponse, NetworkMessageType::RenameAttachmentResponse>
{
public:
    using ErrorOnlyResponse::ErrorOnlyResponse;
};

KORVEL_NETWORK_MESSAGE_CLASS(RenameAttachmentRequest)
KORVEL_NETWORK_MESSAGE_CLASS(RenameAttachmentResponse)
}
