#pragma once

// The client's first message on a connection: its protocol version, the server's address as the
// client dialled it, and the message types it understands. The type set is sorted as signed 16-bit
// numbers without repeats, so the socket worker finds the compression mark 0x7f00 in it by binary
// search (`contains`) and compresses what it sends to this client only then.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Request.h>

#include <persistent_data_entities/FlatSet.h>
#include <qtaux_core/prime/HostPort.h>

namespace client_server_protocol
{
class HandshakeRequest : public Request
{
public:
    HandshakeRequest();
    HandshakeRequest(int requestId, qint32 clientProtocolVersion, const HostPort& korvelServerHostPort,
                     const FlatSet<qint16>& networkMessageTypesSupportedByClient);

    qint32 clientProtocolVersion() const { return m_clientProtocolVersion; }
    const HostPort& korvelServerHostPort() const { return m_korvelServerHostPort; }
    const FlatSet<qint16>& networkMessageTypesSupportedByClient() const { return m_networkMessageTypesSupportedByClient; }

    // Sequential: the host and port are read as a pair when anything follows the version, the type
    // list when anything follows them. A wrong list logs the reader's own error text.
    static HandshakeRequest fromArgs(const ArgList& args);
    // All five elements; a null address as an empty host and port 0.
    ArgList toArgs() const override;
    QString toString() const override;

private:
    qint32 m_clientProtocolVersion = 0;
    HostPort m_korvelServerHostPort;
    FlatSet<qint16> m_networkMessageTypesSupportedByClient;
};

KORVEL_NETWORK_MESSAGE_CLASS(HandshakeRequest)
}
