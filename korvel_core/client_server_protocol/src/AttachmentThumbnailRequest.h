#pragma once

// A client asks for the thumbnail of an attachment; AttachmentThumbnailResponse answers.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_AttachmentThumbnailRequest(F) \
    F(qint64, attachmentId, {}, Plain)
KORVEL_REQUEST_CLASS(AttachmentThumbnailRequest)
}
