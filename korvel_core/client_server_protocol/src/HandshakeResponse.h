#pragma once

// The server's half of the handshake: the protocol versions it speaks, an address to use instead
// (the server always sends none), its id bytes and every message type it knows, 0x7f00 included
// when it accepts compressed messages; the type set is sorted as in HandshakeRequest.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Response.h>

#include <persistent_data_entities/FlatSet.h>
#include <qtaux_core/prime/HostPort.h>

namespace client_server_protocol
{
class HandshakeResponse : public Response
{
public:
    HandshakeResponse();
    // Versions 0, no redirect address, empty id and set.
    HandshakeResponse(int requestId, const ResponseError& error);
    HandshakeResponse(int requestId, const ResponseError& error, qint16 minProtocolVersionSupportedByServer,
                      qint16 maxProtocolVersionSupportedByServer, const HostPort& redirectHostPort,
                      const QByteArray& korvelServerId, const FlatSet<qint16>& networkMessageTypesSupportedByServer);

    qint16 minProtocolVersionSupportedByServer() const { return m_minProtocolVersionSupportedByServer; }
    qint16 maxProtocolVersionSupportedByServer() const { return m_maxProtocolVersionSupportedByServer; }
    const HostPort& redirectHostPort() const { return m_redirectHostPort; }
    const QByteArray& korvelServerId() const { return m_korvelServerId; }
    const FlatSet<qint16>& networkMessageTypesSupportedByServer() const { return m_networkMessageTypesSupportedByServer; }

    // Sequential; the id and the type list are read each when another element follows. A host and
    // port that do not form a valid address (empty host, port 0) give the null redirect address.
    static HandshakeResponse fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint16 m_minProtocolVersionSupportedByServer = 0;
    qint16 m_maxProtocolVersionSupportedByServer = 0;
    HostPort m_redirectHostPort;
    QByteArray m_korvelServerId;
    FlatSet<qint16> m_networkMessageTypesSupportedByServer;
};

KORVEL_NETWORK_MESSAGE_CLASS(HandshakeResponse)
}
