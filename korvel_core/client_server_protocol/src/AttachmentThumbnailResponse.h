#pragma once

// The answer to an AttachmentThumbnailRequest: the thumbnail's bytes as SetAttachmentThumbnailRequest
// gave them, or an error and no bytes. The bytes are shared, never copied; debug texts show only
// their size.

#include <client_server_protocol/src/Response.h>

#include <QByteArray>
#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
// Sequential, all four required.
#define KORVEL_FIELDS_AttachmentThumbnailResponse(F) \
    F(qint64, attachmentId, 0, Plain)                \
    F(QByteArray, thumbnailImageData, {}, Length)
KORVEL_RESPONSE_CLASS(AttachmentThumbnailResponse)
}
