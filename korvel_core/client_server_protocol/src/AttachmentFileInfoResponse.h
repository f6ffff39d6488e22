#pragma once

// Whether an attachment's file exists in the server's storage and how many bytes of it have
// arrived. The argument list carries no error: the request id, then the three fields, all required.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_AttachmentFileInfoResponse(F) \
    F(qint64, attachmentId, 0, Plain)               \
    F(bool, isFileExistOnServer, false, Plain)      \
    F(qint64, uploadedPartSize, 0, Plain)
KORVEL_RESULT_RESPONSE_CLASS(AttachmentFileInfoResponse)
}
