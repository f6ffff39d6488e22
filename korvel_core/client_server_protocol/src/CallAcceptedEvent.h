#pragma once

// Server to the call's parties: the callee accepted the call.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_CallAcceptedEvent(F) \
    F(QByteArray, callId, {}, Hex)
KORVEL_EVENT_CLASS(CallAcceptedEvent)
}
