#pragma once

// Server to the callee's sessions: a call rings in a room. The call id is chosen by the calling
// client and opaque here; the debug text shows it in hexadecimal.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_IncomingCallEvent(F) \
    F(QByteArray, callId, {}, Hex)         \
    F(qint64, roomId, 0, Plain)            \
    F(qint64, callerUserId, 0, Plain)
KORVEL_EVENT_CLASS(IncomingCallEvent)
}
