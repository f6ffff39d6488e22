#pragma once

// A client gives the SHA-1 digest of an attachment's whole file (raw bytes, no length check here),
// which the server keeps and compares with the digest of the uploaded file; the answer carries the
// request id and the error only.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SetAttachmentFileChecksumRequest(F) \
    F(qint64, attachmentId, 0, Plain)                     \
    F(QByteArray, attachmentFileChecksum, {}, Hex)
KORVEL_REQUEST_CLASS(SetAttachmentFileChecksumRequest)

#define KORVEL_FIELDS_SetAttachmentFileChecksumResponse(F)
KORVEL_RESPONSE_CLASS(SetAttachmentFileChecksumResponse)
}
