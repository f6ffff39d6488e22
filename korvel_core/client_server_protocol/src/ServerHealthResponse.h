#pragma once

// A health sample of the running server with its version, the client protocol range it serves,
// its uptime and its counts of TCP connections and user sessions; the answer to
// ServerHealthRequest. Its argument list carries no error, so a parsed one holds NoError. The
// uptime and the two counts are read only from a list that holds all three (else 0); health bytes
// that give no sample make the message null. Always written whole.

#include <client_server_protocol/src/MessageFields.h>
#include <client_server_protocol/src/SessionFieldCodecs.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_ServerHealthResponse(F)                      \
    F(KorvelServerHealth, korvelServerHealth, {}, HealthSample)    \
    F(QString, korvelServerVersion, {}, Plain)                     \
    F(qint16, korvelServerMinProtocolVersion, 0, Plain)            \
    F(qint16, korvelServerMaxProtocolVersion, 0, Plain)            \
    F(qint64, korvelServerUptimeInMillis, 0, TailOfThree)          \
    F(qint32, numberOfTcpConnections, 0, TailOfTwo)                \
    F(qint32, numberOfUserSessions, 0, Tail<0>)
KORVEL_RESULT_RESPONSE_CLASS(ServerHealthResponse)
}
