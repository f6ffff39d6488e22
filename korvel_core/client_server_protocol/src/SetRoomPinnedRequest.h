#pragma once

// The requesting user marks its own membership of a room pinned or not; answered by
// SetRoomPinnedResponse, request id and error only.
// Clients rely on the flag being read only from a list of exactly three elements: with fewer or
// more it is false and the request stays valid.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SetRoomPinnedRequest(F) \
    F(qint64, roomId, 0, Plain)               \
    F(bool, isRoomPinned, false, ExactTail<false>)
KORVEL_REQUEST_CLASS(SetRoomPinnedRequest)

#define KORVEL_FIELDS_SetRoomPinnedResponse(F)
KORVEL_RESPONSE_CLASS(SetRoomPinnedResponse)
}
