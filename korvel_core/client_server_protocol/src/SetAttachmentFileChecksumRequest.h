#pragma once

// A client gives the SHA-1 digest of an attachment's whole file (raw bytes, no length check here),
// which the server keeps and compares with the digest of the uploaded file; the answer carries the
// request id and the error only.

#include <client_server_protocol/src/AttachmentIdAndBytesRequest.h>

namespace client_server_protocol
{
class SetAttachmentFileChecksumRequest
    : public AttachmentIdAndBytesRequest<SetAttachmentFileChecksumRequest,
                                         NetworkMessageType::SetAttachmentFileChecksumRequest,
                                         "m_attachmentFileChecksum", BytesShown::Hex>
{
public:
    using AttachmentIdAndBytesRequest::AttachmentIdAndBytesRequest;

    const QByteArray& attachmentFileChecksum() const { return bytes(); }
};

#define KORVEL_FIELDS_SetAttachmentFileChecksumResponse(F)
KORVEL_RESPONSE_CLASS(SetAttachmentFileChecksumResponse)

KORVEL_NETWORK_MESSAGE_CLASS(SetAttachmentFileChecksumRequest)
}
