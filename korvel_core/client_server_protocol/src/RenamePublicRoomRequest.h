#pragma once

// A client gives a public room a new name; answered by RenamePublicRoomResponse, request id
// and error only.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_RenamePublicRoomRequest(F) \
    F(qint64, roomId, 0, Plain)                  \
    F(QString, roomName, {}, Plain)
KORVEL_REQUEST_CLASS(RenamePublicRoomRequest)

#define KORVEL_FIELDS_RenamePublicRoomResponse(F)
KORVEL_RESPONSE_CLASS(RenamePublicRoomResponse)
}
