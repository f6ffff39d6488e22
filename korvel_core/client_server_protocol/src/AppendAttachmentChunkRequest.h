#pragma once

// A client appends one chunk of an attachment's file during its upload, at `chunkOffset`, which
// must equal the number of bytes the server already holds. The chunk is the parsed list's own
// bytes (shared, never copied), and debug texts show only its size. The parser sets no limit on
// its length: the frame that carried it already did.

#include <QByteArray>
#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
// By index, all four required.
#define KORVEL_FIELDS_AppendAttachmentChunkRequest(F) \
    F(qint64, attachmentId, 0, Plain)                 \
    F(qint64, chunkOffset, 0, Plain)                  \
    F(QByteArray, chunkData, {}, Size)
KORVEL_REQUEST_CLASS(AppendAttachmentChunkRequest)
}
