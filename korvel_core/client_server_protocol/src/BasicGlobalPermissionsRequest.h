#pragma once

// A client asks for the server-wide basic global permissions; answered by
// BasicGlobalPermissionsResponse.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_BasicGlobalPermissionsRequest(F)
KORVEL_REQUEST_CLASS(BasicGlobalPermissionsRequest)
}
