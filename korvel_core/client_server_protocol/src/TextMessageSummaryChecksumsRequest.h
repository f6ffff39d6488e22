#pragma once

// Asks for one summary checksum per room of the requesting user, over text message pages of the given
// size: [Int32 request id, Int32 page size?]. The page size is read only from a list of exactly the
// length that holds it, else it is 10 (a longer list leaves it unread); the null message holds 0.
// Page sizes come from the client: 0 and negative values parse, and the engine guards them.

#include <client_server_protocol/src/SyncFieldCodecs.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_TextMessageSummaryChecksumsRequest(F) \
    F(qint32, entitiesPerPage, 0, Labelled<"m_textMessagesPerPage">::Of<ExactTail<kDefaultEntitiesPerPage>>)
KORVEL_REQUEST_CLASS(TextMessageSummaryChecksumsRequest)
}
