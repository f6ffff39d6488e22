#pragma once

// The callee's client accepts an incoming call. The call id is chosen by the caller, so request
// processing lets only the callee of that call accept it.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_AcceptCallRequest(F) \
    F(QByteArray, callId, {}, Hex)
KORVEL_REQUEST_CLASS(AcceptCallRequest)

#define KORVEL_FIELDS_AcceptCallResponse(F)
KORVEL_RESPONSE_CLASS(AcceptCallResponse)
}
