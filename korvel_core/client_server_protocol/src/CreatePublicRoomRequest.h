#pragma once

// A client creates a public room of the given name; answered by CreatePublicRoomResponse.
// The name is not checked here: request processing judges it.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_CreatePublicRoomRequest(F) \
    F(QString, roomName, {}, Plain)
KORVEL_REQUEST_CLASS(CreatePublicRoomRequest)
}
