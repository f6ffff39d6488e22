#pragma once

// Asks for the checksummed pages of one room's attachment id-to-last-modified map:
// [Int32 request id, Int64 room id, Int32 page size?], the page size as in
// AttachmentSummaryChecksumsRequest.

#include <client_server_protocol/src/SyncFieldCodecs.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_AttachmentPagesRequest(F) \
    F(qint64, roomId, 0, Plain)                 \
    F(qint32, entitiesPerPage, 0, Labelled<"m_attachmentsPerPage">::Of<ExactTail<kDefaultEntitiesPerPage>>)
KORVEL_REQUEST_CLASS(AttachmentPagesRequest)
}
