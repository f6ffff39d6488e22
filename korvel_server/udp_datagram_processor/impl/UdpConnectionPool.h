#pragma once

// The relay's UdpConnection per user session, found by session id, by session id hash (the name
// a datagram carries) or by user. Relay thread only.
//
// What holds: a connection is in all three indexes from its creation to its deletion; the
// session id index owns it. Audio channel ids come from one process-wide counter, 1, 2, 3 ...
// in creation order, never reused while the process runs.

#include <udp_datagram_processor/impl/UdpConnection.h>

#include <qtaux_network/AesCrypt.h>

#include <QByteArray>
#include <QHash>
#include <QList>

namespace udp_datagram_processor_impl
{
class UdpConnectionPool
{
public:
    UdpConnectionPool();
    ~UdpConnectionPool();
    Q_DISABLE_COPY_MOVE(UdpConnectionPool)

    // A session id already present is logged and leaves the pool unchanged.
    void createUdpConnection(qint64 userId, const QByteArray& userSessionId, const QByteArray& userSessionIdHash);
    // An unknown session id is logged.
    void deleteUdpConnectionByUserSessionId(const QByteArray& userSessionId);

    UdpConnection* findUdpConnectionByUserSessionId(const QByteArray& userSessionId) const;
    UdpConnection* findUdpConnectionByUserSessionIdHash(const QByteArray& userSessionIdHash) const;
    // In creation order.
    const QList<UdpConnection*>& udpConnectionsByUserId(qint64 userId) const;

private:
    QHash<QByteArray, UdpConnection*> m_byUserSessionId;
    QHash<QByteArray, UdpConnection*> m_byUserSessionIdHash;
    QHash<qint64, QList<UdpConnection*>> m_byUserId;
    // Shared by every connection, which all go before it.
    AesCrypt m_cipher;
};
}
