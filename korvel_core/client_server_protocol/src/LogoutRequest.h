#pragma once

// A client ends the user session of its connection; the server answers NoError. Both carry no
// fields of their own.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_LogoutRequest(F)
KORVEL_REQUEST_CLASS(LogoutRequest)

#define KORVEL_FIELDS_LogoutResponse(F)
KORVEL_RESPONSE_CLASS(LogoutResponse)
}
