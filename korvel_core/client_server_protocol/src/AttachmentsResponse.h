#pragma once

// The attachments fetched by id, in ascending id order. The argument list carries no error: the
// request id, then the set; debug texts show only its size.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Response.h>

#include <persistent_data_entities/AttachmentSet.h>

namespace client_server_protocol
{
class AttachmentsResponse : public Response
{
public:
    AttachmentsResponse();
    AttachmentsResponse(int requestId, const AttachmentSet& attachments);
    // An empty set; the error stays in memory, it is never written.
    AttachmentsResponse(int requestId, const ResponseError& error);

    const AttachmentSet& attachments() const { return m_attachments; }

    // By index; bytes that do not read as a set give the null message.
    static AttachmentsResponse fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    AttachmentSet m_attachments;
};

KORVEL_NETWORK_MESSAGE_CLASS(AttachmentsResponse)
}
