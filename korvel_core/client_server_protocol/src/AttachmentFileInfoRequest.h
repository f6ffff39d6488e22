#pragma once

// A client asks what the server holds of one attachment's file; AttachmentFileInfoResponse answers.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_AttachmentFileInfoRequest(F) \
    F(qint64, attachmentId, {}, Plain)
KORVEL_REQUEST_CLASS(AttachmentFileInfoRequest)
}
