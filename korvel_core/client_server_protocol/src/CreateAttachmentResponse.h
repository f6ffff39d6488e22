#pragma once

// The answer to a CreateAttachmentRequest: the attachment the server created, or the null
// attachment (written as empty bytes) when none could be created; the error is NoError in both.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Response.h>

#include <persistent_data_entities/Attachment.h>

namespace client_server_protocol
{
class CreateAttachmentResponse : public Response
{
public:
    CreateAttachmentResponse();
    CreateAttachmentResponse(int requestId, const Attachment& attachment);
    CreateAttachmentResponse(int requestId, const ResponseError& error);

    const Attachment& attachment() const { return m_attachment; }

    // Sequential; empty attachment bytes read as the null attachment and the message is valid.
    static CreateAttachmentResponse fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    CreateAttachmentResponse(int requestId, const ResponseError& error, const Attachment& attachment);

    Attachment m_attachment;
};

KORVEL_NETWORK_MESSAGE_CLASS(CreateAttachmentResponse)
}
