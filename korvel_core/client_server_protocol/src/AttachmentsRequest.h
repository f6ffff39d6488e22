#pragma once

// Asks for attachments by id: [Int32 request id, ByteArray packed ids (PackedIdList.h)].

#include <client_server_protocol/src/SyncFieldCodecs.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_AttachmentsRequest(F) \
    F(FlatSet<qint64>, ids, {}, Labelled<"m_attachmentIds">::Of<PackedIds>)
KORVEL_REQUEST_CLASS(AttachmentsRequest)
}
