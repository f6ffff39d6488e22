#pragma once

// Asks for the entries of one room's text message id-to-last-modified map within an id range:
// [Int32 request id, Int64 room id, Int64 first, Int64 last].

#include <client_server_protocol/src/SyncFieldCodecs.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_TextMessageIdToLastModifiedRequest(F) \
    F(qint64, roomId, 0, Plain)                             \
    F(EntityIdRange, idRange, {}, Labelled<"m_textMessageIdRange">::Of<IdRange>)
KORVEL_REQUEST_CLASS(TextMessageIdToLastModifiedRequest)
}
