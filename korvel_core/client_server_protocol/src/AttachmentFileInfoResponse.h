#pragma once

// Whether an attachment's file exists in the server's storage and how many bytes of it have
// arrived. The argument list carries no error: the request id, then the three fields, all required.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Response.h>

namespace client_server_protocol
{
class AttachmentFileInfoResponse : public Response
{
public:
    AttachmentFileInfoResponse();
    AttachmentFileInfoResponse(int requestId, qint64 attachmentId, bool isFileExistOnServer, qint64 uploadedPartSize);
    // The fields empty; the error stays in memory, it is never written.
    AttachmentFileInfoResponse(int requestId, const ResponseError& error);

    qint64 attachmentId() const { return m_attachmentId; }
    bool isFileExistOnServer() const { return m_isFileExistOnServer; }
    qint64 uploadedPartSize() const { return m_uploadedPartSize; }

    // By index.
    static AttachmentFileInfoResponse fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_attachmentId = 0;
    bool m_isFileExistOnServer = false;
    qint64 m_uploadedPartSize = 0;
};

KORVEL_NETWORK_MESSAGE_CLASS(AttachmentFileInfoResponse)
}
