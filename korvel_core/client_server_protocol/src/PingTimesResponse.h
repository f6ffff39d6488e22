#pragma once

// The recent ping round trips of each session of the users who share a room with the requester:
// (Int64 user id, Int16List times) pairs after the request id, to the end of the list, with no error
// on the wire. A pair that does not read is taken as it reads (key 0, no times) and the message
// stays valid. A user's sessions keep their wire order, so a round trip is stable.

#include <client_server_protocol/src/MessageFields.h>
#include <client_server_protocol/src/SessionFieldCodecs.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_PingTimesResponse(F)          \
    F(PingTimes, pingTimes, {}, PingTimePairs)
KORVEL_RESULT_RESPONSE_CLASS(PingTimesResponse)
}
