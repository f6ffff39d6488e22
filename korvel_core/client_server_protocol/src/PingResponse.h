#pragma once

// The answer to a PingRequest: the client's timestamp echoed and the server's clock. Its argument
// list carries no error: the request id, then the two times; a parsed one holds NoError. The server
// time is read only from a list of three or more elements, and is 0 without one.

#include <client_server_protocol/src/MessageFields.h>
#include <client_server_protocol/src/SessionFieldCodecs.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_PingResponse(F)                   \
    F(qint64, clientTimestampUtcInMillis, 0, Plain)     \
    F(qint64, serverTimestampUtcInMillis, 0, Tail<0>)
KORVEL_RESULT_RESPONSE_CLASS(PingResponse)
}
