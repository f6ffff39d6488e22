/*
 * Settles the protocol version of a connection: the client's version is checked against the
 * server's range, stored on the connection if it fits, and answered together with the range and
 * the supported message types.
 */
#include "HandshakeRequestHandler.h"

#include <client_server_protocol/src/ConnectionMessages.h>
#include <tcp_connection/TcpConnection.h>

using client_server_protocol::HandshakeResponse;
using client_server_protocol::NetworkMessageType;
using client_server_protocol::ResponseError;

namespace network_message_processor_impl
{

namespace
{
// Built at the first call and shared afterwards. It comes from the protocol's own list of types,
// so a type added there is announced without a change here.
const FlatSet<qint16>& networkMessageTypesSupportedByServer()
{
    static const FlatSet<qint16> types = [] {
        QList<qint16> codes;
        for (const NetworkMessageType type : NetworkMessageType::allValues())
            codes << qint16(type.intValue());
        return FlatSet<qint16>(codes);
    }();
    return types;
}
}

client_server_protocol::Response* HandshakeRequestHandler::handle()
{
    const qint32 version = m_request.clientProtocolVersion();
    // Both ends are included, so a client at exactly the minimum or the maximum is accepted.
    const bool isSupported =
        version >= kMinProtocolVersionSupportedByServer && version <= kMaxProtocolVersionSupportedByServer;
    // A refused version is not stored: the connection stays outside every event audience.
    if (isSupported) {
        // The connection may already be gone; the response is still made, but there is nothing to
        // store the version on.
        if (TcpConnection* connection = tcpConnection())
            connection->setClientProtocolVersion(version);
    }
    ResponseError error;
    if (!isSupported) {
        error = ResponseError::commonError(QStringLiteral("Unsupported protocol version provided by client: ")
                                           + QString::number(version)
                                           + QStringLiteral("; while server expects protocol version from ")
                                           + QString::number(kMinProtocolVersionSupportedByServer)
                                           + QStringLiteral(" to ")
                                           + QString::number(kMaxProtocolVersionSupportedByServer));
    }
    // The range and the types are filled in for a refusal too, so the client can see which
    // versions would be accepted.
    return new HandshakeResponse(m_request.requestId(), error, kMinProtocolVersionSupportedByServer,
                                 kMaxProtocolVersionSupportedByServer, HostPort(), QByteArray(),
                                 networkMessageTypesSupportedByServer());
}

} // namespace network_message_processor_impl

#include "moc_HandshakeRequestHandler.cpp"
