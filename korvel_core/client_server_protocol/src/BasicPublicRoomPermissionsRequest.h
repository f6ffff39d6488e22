#pragma once

// A client asks for the server-wide basic permissions of public rooms; answered by
// BasicPublicRoomPermissionsResponse.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_BasicPublicRoomPermissionsRequest(F)
KORVEL_REQUEST_CLASS(BasicPublicRoomPermissionsRequest)
}
