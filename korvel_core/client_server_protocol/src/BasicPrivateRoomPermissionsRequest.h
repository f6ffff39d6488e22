#pragma once

// A client asks for the server-wide basic permissions of private rooms; answered by
// BasicPrivateRoomPermissionsResponse.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_BasicPrivateRoomPermissionsRequest(F)
KORVEL_REQUEST_CLASS(BasicPrivateRoomPermissionsRequest)
}
