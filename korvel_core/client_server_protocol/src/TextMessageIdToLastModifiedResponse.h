#pragma once

// The entries of one room's text message id-to-last-modified map within the requested id range, with
// the room and the range echoed: [Int32 request id, Int64 room id, Int64 first, Int64 last,
// ByteArray id -> last-modified map]. No error on the wire.

#include <client_server_protocol/src/SyncFieldCodecs.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_TextMessageIdToLastModifiedResponse(F)                                       \
    F(qint64, roomId, 0, Plain)                                                                    \
    F(EntityIdRange, requestedIdRange, {}, Labelled<"m_requestedTextMessageIdRange">::Of<IdRange>) \
    F(EntityIdToLastModifiedMap, idToLastModifiedMap, {}, Labelled<"m_textMessageIdToLastModifiedMap">::Of<ByText<UtilForm>>)
KORVEL_RESULT_RESPONSE_CLASS(TextMessageIdToLastModifiedResponse)
}
