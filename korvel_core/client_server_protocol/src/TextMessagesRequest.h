#pragma once

// Asks for text messages by id; answered by TextMessagesResponse: [Int32 request id, ByteArray
// packed ids (PackedIdList.h)].

#include <client_server_protocol/src/SyncFieldCodecs.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_TextMessagesRequest(F) \
    F(FlatSet<qint64>, ids, {}, Labelled<"m_textMessageIds">::Of<PackedIds>)
KORVEL_REQUEST_CLASS(TextMessagesRequest)
}
