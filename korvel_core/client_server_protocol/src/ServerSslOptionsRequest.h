#pragma once

// An administrator's client asks for the TLS certificate and key of the client listener; answered
// by ServerSslOptionsResponse.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_ServerSslOptionsRequest(F)
KORVEL_REQUEST_CLASS(ServerSslOptionsRequest)
}
