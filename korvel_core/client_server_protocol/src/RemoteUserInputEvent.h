#pragma once

// Client to server, forwarded to the sessions of the controlled user that granted remote control:
// one input event, opaque here. The debug text gives its size only.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_RemoteUserInputEvent(F) \
    F(qint64, roomId, -1, Plain)              \
    F(qint64, masterUserId, -1, Plain)        \
    F(qint64, slaveUserId, -1, Plain)         \
    F(QByteArray, eventData, {}, SizedBytes)
KORVEL_EVENT_CLASS(RemoteUserInputEvent)
}
