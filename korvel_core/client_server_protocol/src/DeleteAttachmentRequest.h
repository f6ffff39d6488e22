#pragma once

// A client deletes one attachment; the answer carries the request id and the error only.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
// By index, both required.
// Without the request id.
#define KORVEL_FIELDS_DeleteAttachmentRequest(F) \
    F(qint64, attachmentId, 0, Plain)
KORVEL_REQUEST_CLASS(DeleteAttachmentRequest)

#define KORVEL_FIELDS_DeleteAttachmentResponse(F)
KORVEL_RESPONSE_CLASS(DeleteAttachmentResponse)
}
