#pragma once

// A client sets the switch of a room that lets users remove themselves; answered by
// SetCanUsersSelfRemoveFromRoomResponse, request id and error only. The flag is required.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SetCanUsersSelfRemoveFromRoomRequest(F) \
    F(qint64, roomId, 0, Plain)                               \
    F(bool, canUsersSelfRemoveFromRoom, false, Plain)
KORVEL_REQUEST_CLASS(SetCanUsersSelfRemoveFromRoomRequest)

#define KORVEL_FIELDS_SetCanUsersSelfRemoveFromRoomResponse(F)
KORVEL_RESPONSE_CLASS(SetCanUsersSelfRemoveFromRoomResponse)
}
