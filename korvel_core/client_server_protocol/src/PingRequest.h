#pragma once

// A client keeps its connection alive and measures the round trip; the server records the
// previous round trip among the session's ping times. The round trip is read only from a list of
// three or more elements, and is 0 without one.

#include <client_server_protocol/src/MessageFields.h>
#include <client_server_protocol/src/SessionFieldCodecs.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_PingRequest(F)                       \
    F(qint64, clientTimestampUtcInMillis, 0, Plain)        \
    F(qint16, previousRoundTripTimeInMillis, 0, Tail<0>)
KORVEL_REQUEST_CLASS(PingRequest)
}
