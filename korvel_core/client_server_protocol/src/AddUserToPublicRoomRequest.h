#pragma once

// A user made a member of a public room; answered by AddUserToPublicRoomResponse, request id
// and error only.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_AddUserToPublicRoomRequest(F) \
    F(qint64, userId, 0, Plain)                     \
    F(qint64, roomId, 0, Plain)
KORVEL_REQUEST_CLASS(AddUserToPublicRoomRequest)

#define KORVEL_FIELDS_AddUserToPublicRoomResponse(F)
KORVEL_RESPONSE_CLASS(AddUserToPublicRoomResponse)
}
