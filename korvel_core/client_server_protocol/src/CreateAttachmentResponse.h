#pragma once

// The answer to a CreateAttachmentRequest: the attachment the server created, or the null
// attachment (written as empty bytes) when none could be created; the error is NoError in both.
// Sequential; empty attachment bytes read as the null attachment and the message is valid.

#include <client_server_protocol/src/ExtraFieldCodecs.h>
#include <client_server_protocol/src/impl/AttachmentSerializer.h>

#include <persistent_data_entities/Attachment.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_CreateAttachmentResponse(F) \
    F(Attachment, attachment, {}, ByText<Serialized<AttachmentSerializer>>)
KORVEL_RESULT_RESPONSE_CLASS(CreateAttachmentResponse)
}
