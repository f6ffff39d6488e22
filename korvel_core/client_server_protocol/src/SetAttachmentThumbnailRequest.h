#pragma once

// A client gives the thumbnail image of an attachment; the server keeps the bytes unchanged, and
// the parser sets no condition on their format or size. The answer carries the request id and the
// error only.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SetAttachmentThumbnailRequest(F) \
    F(qint64, attachmentId, 0, Plain)                  \
    F(QByteArray, thumbnailImageData, {}, Length)
KORVEL_REQUEST_CLASS(SetAttachmentThumbnailRequest)

#define KORVEL_FIELDS_SetAttachmentThumbnailResponse(F)
KORVEL_RESPONSE_CLASS(SetAttachmentThumbnailResponse)
}
