#pragma once

// A client deletes a room; answered by DeleteRoomResponse, request id and error only.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_DeleteRoomRequest(F) \
    F(qint64, roomId, 0, Plain)
KORVEL_REQUEST_CLASS(DeleteRoomRequest)

#define KORVEL_FIELDS_DeleteRoomResponse(F)
KORVEL_RESPONSE_CLASS(DeleteRoomResponse)
}
