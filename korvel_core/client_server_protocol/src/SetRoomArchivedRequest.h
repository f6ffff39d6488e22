#pragma once

// The requesting user marks its own membership of a room archived or not; answered by
// SetRoomArchivedResponse, request id and error only.
// Clients rely on the flag being read only from a list of exactly three elements: with fewer or
// more it is false and the request stays valid.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SetRoomArchivedRequest(F) \
    F(qint64, roomId, 0, Plain)                 \
    F(bool, isRoomArchived, false, ExactTail<false>)
KORVEL_REQUEST_CLASS(SetRoomArchivedRequest)

#define KORVEL_FIELDS_SetRoomArchivedResponse(F)
KORVEL_RESPONSE_CLASS(SetRoomArchivedResponse)
}
