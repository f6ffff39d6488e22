#pragma once

// A client ends a call; it carries no reason. The call id is chosen by the caller, so request
// processing lets only a participant of that call end it.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_EndCallRequest(F) \
    F(QByteArray, callId, {}, Hex)
KORVEL_REQUEST_CLASS(EndCallRequest)

#define KORVEL_FIELDS_EndCallResponse(F)
KORVEL_RESPONSE_CLASS(EndCallResponse)
}
