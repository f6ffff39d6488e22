#pragma once

// A client sets the switch of a room that makes every newly created user a member; answered by
// SetAutoAddNewUsersToRoomResponse, request id and error only. The flag is required.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SetAutoAddNewUsersToRoomRequest(F) \
    F(qint64, roomId, 0, Plain)                          \
    F(bool, autoAddNewUsersToRoom, false, Plain)
KORVEL_REQUEST_CLASS(SetAutoAddNewUsersToRoomRequest)

#define KORVEL_FIELDS_SetAutoAddNewUsersToRoomResponse(F)
KORVEL_RESPONSE_CLASS(SetAutoAddNewUsersToRoomResponse)
}
