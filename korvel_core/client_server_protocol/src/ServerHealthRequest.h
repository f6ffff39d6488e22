#pragma once

// An administrator's client asks for a health sample of the running server; answered by
// ServerHealthResponse.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_ServerHealthRequest(F)
KORVEL_REQUEST_CLASS(ServerHealthRequest)
}
