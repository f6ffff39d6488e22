#pragma once

// The answer to an AttachmentChunkRequest: the bytes read at `offset` of the attachment's stored
// file, fewer at its end; on a read failure an error and no bytes. The bytes are shared, never
// copied; debug texts show only their size.

#include <client_server_protocol/src/Response.h>

#include <QByteArray>
#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
// Sequential, all five required.
#define KORVEL_FIELDS_AttachmentChunkResponse(F) \
    F(qint64, attachmentId, 0, Plain)            \
    F(qint64, offset, 0, Plain)                  \
    F(QByteArray, data, {}, Size)
KORVEL_RESPONSE_CLASS(AttachmentChunkResponse)
}
