#pragma once

// An ordered list of connections, the audience of every "send this to these clients" path, with
// its filters. It may hold null pointers and duplicates as built by callers; the filters log and
// skip both. A value type; main thread only, like the connections.

#include <tcp_connection/TcpConnection.h>

#include <QList>

class TcpConnectionList : public QList<TcpConnection*>
{
public:
    using QList<TcpConnection*>::QList;
    TcpConnectionList(const QList<TcpConnection*>& list) : QList<TcpConnection*>(list) {}

    // Every connection whose protocol version lies in [minVersion, maxVersion], once, in order.
    TcpConnectionList allByClientProtocolVersionRange(qint16 minVersion, qint16 maxVersion) const;
    void removeAllByUserSessionId(const QByteArray& userSessionId);
    // To every connection that made its handshake (version 0 to 32767); the message is copied
    // and framed once for all of them.
    void sendToClients(const client_server_protocol::NetworkMessage& message) const;
};
