#pragma once

// A client gives an attachment a new file name (request processing refuses an empty one); the
// answer carries the request id and the error only.

#include <QString>
#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
// By index, all three required.
#define KORVEL_FIELDS_RenameAttachmentRequest(F) \
    F(qint64, attachmentId, 0, Plain)            \
    F(QString, attachmentFileName, {}, Plain)
KORVEL_REQUEST_CLASS(RenameAttachmentRequest)

#define KORVEL_FIELDS_RenameAttachmentResponse(F)
KORVEL_RESPONSE_CLASS(RenameAttachmentResponse)
}
