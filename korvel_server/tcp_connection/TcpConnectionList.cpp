/*
 * Filters a list of connections and fans one message out to it. sendToClients first reduces the
 * list to distinct, non-null connections with a version in range, then shares a single
 * OutgoingMessage among them.
 */
#include "TcpConnectionList.h"

#include <tcp_connection/TcpOutputBatch.h>

#include <QSet>
#include <QtDebug>

TcpConnectionList TcpConnectionList::allByClientProtocolVersionRange(qint16 minVersion, qint16 maxVersion) const
{
    TcpConnectionList result;
    QSet<const TcpConnection*> taken;
    for (TcpConnection* connection : *this) {
        if (!connection) {
            qCritical().noquote() << "The nullptr encountered while a Connection* expected.";
            continue;
        }
        if (taken.contains(connection)) {
            qCritical().noquote() << "Duplicate connection encountered. Ignored.";
            continue;
        }
        const qint32 version = connection->clientProtocolVersion();
        // A connection whose version was never set reports -1, so a range from 0 leaves it out.
        if (version < minVersion || version > maxVersion)
            continue;
        taken.insert(connection);
        result.append(connection);
    }
    return result;
}

void TcpConnectionList::removeAllByUserSessionId(const QByteArray& userSessionId)
{
    // Null entries go too, whatever the id. An empty id matches the connections bound to no
    // session.
    removeIf([&](TcpConnection* connection) {
        if (!connection) {
            qCritical().noquote() << "The nullptr encountered while a Connection* expected.";
            return true;
        }
        return connection->userSessionId() == userSessionId;
    });
}

void TcpConnectionList::sendToClients(const client_server_protocol::NetworkMessage& message) const
{
    const TcpConnectionList receivers = allByClientProtocolVersionRange(0, 32767);
    if (receivers.isEmpty())
        return;
    client_server_protocol::NetworkMessage* copy = message.clone();
    if (!copy)
        return;
    const OutgoingMessagePtr outgoing(new OutgoingMessage(copy));
    // Gathers the loop's output; each worker thread gets its share when this batch, or an
    // enclosing one, ends.
    const TcpOutputBatch batch;
    for (TcpConnection* connection : receivers)
        connection->sendOutgoing(outgoing);
}
