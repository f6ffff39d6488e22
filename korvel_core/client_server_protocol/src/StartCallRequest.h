#pragma once

// The caller starts a call with one callee in a room. The call id is the caller's choice and names
// the call from then on; the debug text shows it in hexadecimal.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_StartCallRequest(F) \
    F(QByteArray, callId, {}, Hex)        \
    F(qint64, roomId, 0, Plain)           \
    F(qint64, calleeUserId, 0, Plain)
KORVEL_REQUEST_CLASS(StartCallRequest)

#define KORVEL_FIELDS_StartCallResponse(F)
KORVEL_RESPONSE_CLASS(StartCallResponse)
}
