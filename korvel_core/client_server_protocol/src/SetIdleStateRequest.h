#pragma once

// Whether the user of the requesting session is idle at the client; the session keeps the flag.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SetIdleStateRequest(F) \
    F(bool, isIdleState, false, Plain)
KORVEL_REQUEST_CLASS(SetIdleStateRequest)

#define KORVEL_FIELDS_SetIdleStateResponse(F)
KORVEL_RESPONSE_CLASS(SetIdleStateResponse)
}
