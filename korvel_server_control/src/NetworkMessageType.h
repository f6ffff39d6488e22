#pragma once

// The closed catalogue of the control channel, independent of the client protocol's: a 16-bit code
// in front of every message. Unknown is never sent; it is what a bad code reads as. A plain value;
// see Enumeration.h.

#include <qtaux_core/misc/Enumeration.h>

#define KORVEL_SERVER_CONTROL_MESSAGE_TYPE_VALUES(X) \
    X(Unknown, 0)                                    \
    X(ServerErrorEvent, 1)                           \
    X(PingRequest, 10)                               \
    X(PingResponse, 11)                              \
    X(ServerInitialInfoRequest, 12)                  \
    X(ServerInitialInfoResponse, 13)                 \
    X(CreateOrUpdateAdminAccountCommand, 14)

namespace korvel_server_control_protocol
{
class NetworkMessageType
{
    KORVEL_ENUMERATION(NetworkMessageType, quint16, KORVEL_SERVER_CONTROL_MESSAGE_TYPE_VALUES)
};
}

#undef KORVEL_SERVER_CONTROL_MESSAGE_TYPE_VALUES
