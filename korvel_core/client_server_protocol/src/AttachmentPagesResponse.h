#pragma once

// The checksummed pages of one room's attachment id-to-last-modified map:
// [Int32 request id, Int64 room id, ByteArray page list]. No error on the wire.

#include <client_server_protocol/src/SyncFieldCodecs.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_AttachmentPagesResponse(F) \
    F(qint64, roomId, 0, Plain)                  \
    F(EntityPageList, pages, {}, Labelled<"m_attachmentPages">::Of<ByText<UtilForm>>)
KORVEL_RESULT_RESPONSE_CLASS(AttachmentPagesResponse)
}
