#pragma once

// A client sets the switch of a room that lets users add themselves; answered by
// SetCanUsersSelfAddToRoomResponse, request id and error only. The flag is required.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SetCanUsersSelfAddToRoomRequest(F) \
    F(qint64, roomId, 0, Plain)                          \
    F(bool, canUsersSelfAddToRoom, false, Plain)
KORVEL_REQUEST_CLASS(SetCanUsersSelfAddToRoomRequest)

#define KORVEL_FIELDS_SetCanUsersSelfAddToRoomResponse(F)
KORVEL_RESPONSE_CLASS(SetCanUsersSelfAddToRoomResponse)
}
