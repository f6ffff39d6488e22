#pragma once

// Server to the call's parties: the call ended, and why. The reason is one signed byte; an
// unknown one arrives as Failed (logged) and never makes the event null.

#include <client_server_protocol/src/CallEndReason.h>
#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_CallEndedEvent(F)                                \
    F(QByteArray, callId, {}, Hex)                                     \
    F(CallEndReason, reason, CallEndReason::Failed, EnumByName<qint8>)
KORVEL_EVENT_CLASS(CallEndedEvent)
}
