#pragma once

// A client reads a chunk of a stored attachment's file: at most `dataChunkLength` bytes from
// `dataChunkOffset`. The length is the client's own Int32 and the message keeps it as sent; request
// processing refuses a negative length and reads at most the frame budget (7549747 bytes), so that
// no AttachmentChunkResponse outgrows a DataFrame. By index; the length is read only from a list of
// four or more elements and must be Int32; always written.

#include <client_server_protocol/src/ExtraFieldCodecs.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_AttachmentChunkRequest(F) \
    F(qint64, attachmentId, 0, Plain)           \
    F(qint64, dataChunkOffset, 0, Plain)        \
    F(qint32, dataChunkLength, 0, TailOr<kDefaultDataChunkLength>)
KORVEL_REQUEST_CLASS(AttachmentChunkRequest,
    // What a list of three elements asks for: 1000 KiB, not 1 MiB.
    static constexpr qint32 kDefaultDataChunkLength = 1000 * 1024;
    AttachmentChunkRequest(int requestId, qint64 attachmentId, qint64 dataChunkOffset)
        : AttachmentChunkRequest(requestId, attachmentId, dataChunkOffset, kDefaultDataChunkLength) {})
}
