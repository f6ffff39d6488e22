#pragma once

// A user removed from a public room; answered by RemoveUserFromPublicRoomResponse, request id
// and error only.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_RemoveUserFromPublicRoomRequest(F) \
    F(qint64, userId, 0, Plain)                          \
    F(qint64, roomId, 0, Plain)
KORVEL_REQUEST_CLASS(RemoveUserFromPublicRoomRequest)

#define KORVEL_FIELDS_RemoveUserFromPublicRoomResponse(F)
KORVEL_RESPONSE_CLASS(RemoveUserFromPublicRoomResponse)
}
