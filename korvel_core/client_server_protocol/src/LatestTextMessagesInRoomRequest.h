#pragma once

// Asks for the newest messages of a room above an id the client already has (excluded itself): at
// most the limit, those with the greatest ids, top-level messages and replies alike. The limit is
// the client's; the answer is cut at the response budget whatever it says.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_LatestTextMessagesInRoomRequest(F) \
    F(qint64, roomId, 0, Plain)                          \
    F(qint64, greaterThanTextMessageId, 0, Plain)        \
    F(qint32, maxTextMessagesLimit, 0, Plain)
KORVEL_REQUEST_CLASS(LatestTextMessagesInRoomRequest)
}
