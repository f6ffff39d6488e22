#pragma once

// The answer to an AppendAttachmentChunkRequest: the attachment id and the outcome of the append,
// which is this message's own AppendAttachmentChunkError, apart from the Response error. The
// Response error never travels: index 1 is always written empty and read only as some byte array,
// so a parsed response holds NoError; index 3, the outcome, is optional and "Ok" when absent.

#include <client_server_protocol/src/AppendAttachmentChunkError.h>
#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Response.h>

namespace client_server_protocol
{
class AppendAttachmentChunkResponse : public Response
{
public:
    AppendAttachmentChunkResponse();
    AppendAttachmentChunkResponse(int requestId, qint64 attachmentId, AppendAttachmentChunkError error);
    // The error stays in memory; the outcome is "Ok".
    AppendAttachmentChunkResponse(int requestId, const ResponseError& error);

    qint64 attachmentId() const { return m_attachmentId; }
    AppendAttachmentChunkError appendError() const { return m_error; }

    // Sequential.
    static AppendAttachmentChunkResponse fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint64 m_attachmentId = 0;
    AppendAttachmentChunkError m_error;
};

KORVEL_NETWORK_MESSAGE_CLASS(AppendAttachmentChunkResponse)
}
