#pragma once

// The requesting user marks its own membership of a room with notifications muted or not; answered by
// SetRoomNotificationsMutedResponse, request id and error only.
// Clients rely on the flag being read only from a list of exactly three elements: with fewer or
// more it is false and the request stays valid.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SetRoomNotificationsMutedRequest(F) \
    F(qint64, roomId, 0, Plain)                           \
    F(bool, isRoomNotificationsMuted, false, ExactTail<false>)
KORVEL_REQUEST_CLASS(SetRoomNotificationsMutedRequest)

#define KORVEL_FIELDS_SetRoomNotificationsMutedResponse(F)
KORVEL_RESPONSE_CLASS(SetRoomNotificationsMutedResponse)
}
