#pragma once

// One summary checksum of attachments per room of the requesting user, for the page size the
// request named: [Int32 request id, ByteArray room id -> checksum map]. No error on the wire: the
// error-response constructor exists for the factories, and that error is never written.

#include <client_server_protocol/src/SyncFieldCodecs.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_AttachmentSummaryChecksumsResponse(F) \
    F(RoomChecksums, roomIdToChecksumMap, {}, ChecksumMap)
KORVEL_RESULT_RESPONSE_CLASS(AttachmentSummaryChecksumsResponse)
}
