#pragma once

// Server to the connections of the attachment's room: how many bytes of the attachment's file the
// server has processed so far, received during the upload or checksummed while it verifies the file.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_AttachmentUploadProgressEvent(F) \
    F(qint64, attachmentId, 0, Plain)                  \
    F(qint64, numberOfBytesDone, 0, Plain)
KORVEL_EVENT_CLASS(AttachmentUploadProgressEvent)
}
