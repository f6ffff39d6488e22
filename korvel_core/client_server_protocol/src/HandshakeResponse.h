#pragma once

// The server's half of the handshake: the protocol versions it speaks, an address to use instead
// (the server always sends none), its id bytes and every message type it knows, 0x7f00 included
// when it accepts compressed messages; the type set is sorted as in HandshakeRequest.
// The id and the type list are read each when another element follows. A host and port that do
// not form a valid address (empty host, port 0) give the null redirect address.

#include <client_server_protocol/src/MessageFields.h>
#include <client_server_protocol/src/SessionFieldCodecs.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_HandshakeResponse(F)                                           \
    F(qint16, minProtocolVersionSupportedByServer, 0, Plain)                         \
    F(qint16, maxProtocolVersionSupportedByServer, 0, Plain)                         \
    F(HostPort, redirectHostPort, {}, HostPortPair<true>)                            \
    F(QByteArray, korvelServerId, {}, OptionalQuotedHex)                             \
    F(FlatSet<qint16>, networkMessageTypesSupportedByServer, {}, OptionalTypeSet)
KORVEL_RESPONSE_CLASS(HandshakeResponse)
}
