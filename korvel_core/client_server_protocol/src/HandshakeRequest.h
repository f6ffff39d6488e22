#pragma once

// The client's first message on a connection: its protocol version, the server's address as the
// client dialled it, and the message types it understands. The type set is sorted as signed 16-bit
// numbers without repeats, so the socket worker finds the compression mark 0x7f00 in it by binary
// search (`contains`) and compresses what it sends to this client only then.
// The host and port are read as a pair when anything follows the version, the type list when
// anything follows them; a wrong list logs the reader's own error text. Always written whole, a
// null address as an empty host and port 0.

#include <client_server_protocol/src/MessageFields.h>
#include <client_server_protocol/src/SessionFieldCodecs.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_HandshakeRequest(F)                                            \
    F(qint32, clientProtocolVersion, 0, Plain)                                       \
    F(HostPort, korvelServerHostPort, {}, OptionalHostPort)                          \
    F(FlatSet<qint16>, networkMessageTypesSupportedByClient, {}, OptionalTypeSet)
KORVEL_REQUEST_CLASS(HandshakeRequest)
}
