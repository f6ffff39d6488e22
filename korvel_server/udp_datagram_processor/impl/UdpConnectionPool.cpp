/*
 * Keeps three hash tables in step over the same heap-allocated connections: creating one enters it
 * in each table, deleting one takes it out of each before it is freed. Lookups give null, or an
 * empty list, for an unknown key, and a pointer they return is good until its session is deleted.
 */
#include "UdpConnectionPool.h"

#include <QDebug>

namespace udp_datagram_processor_impl
{
namespace
{
qint32 nextAudioChannelId()
{
    // Touched only on the relay thread.
    static qint32 counter = 0;
    return ++counter;
}
}

UdpConnectionPool::UdpConnectionPool()
{
    m_cipher.setPaddingEnabled(false);
}

UdpConnectionPool::~UdpConnectionPool()
{
    // Walks the owning table alone; the other two hold the same pointers, and deleting through
    // them as well would free a connection twice.
    qDeleteAll(m_byUserSessionId);
}

void UdpConnectionPool::createUdpConnection(qint64 userId, const QByteArray& userSessionId,
                                            const QByteArray& userSessionIdHash)
{
    if (m_byUserSessionId.contains(userSessionId)) {
        qCritical() << "This UdpConnectionPool contains UdpConnection with given userSessionId";
        return;
    }
    auto* connection = new UdpConnection(userId, userSessionId, userSessionIdHash, nextAudioChannelId(), &m_cipher);
    m_byUserSessionId.insert(userSessionId, connection);
    m_byUserSessionIdHash.insert(userSessionIdHash, connection);
    m_byUserId[userId].append(connection);
}

void UdpConnectionPool::deleteUdpConnectionByUserSessionId(const QByteArray& userSessionId)
{
    // Unhooked from the owning table first; the hash and user id for the other tables are read
    // from the connection, so it must outlive their removal.
    UdpConnection* connection = m_byUserSessionId.take(userSessionId);
    if (!connection) {
        qCritical() << "UdpConnection not found by userSessionId";
        return;
    }
    m_byUserSessionIdHash.remove(connection->userSessionIdHash());
    const auto user = m_byUserId.find(connection->userId());
    if (user != m_byUserId.end()) {
        user->removeAll(connection);
        if (user->isEmpty())
            m_byUserId.erase(user);
    }
    delete connection;
}

UdpConnection* UdpConnectionPool::findUdpConnectionByUserSessionId(const QByteArray& userSessionId) const
{
    return m_byUserSessionId.value(userSessionId);
}

UdpConnection* UdpConnectionPool::findUdpConnectionByUserSessionIdHash(const QByteArray& userSessionIdHash) const
{
    return m_byUserSessionIdHash.value(userSessionIdHash);
}

const QList<UdpConnection*>& UdpConnectionPool::udpConnectionsByUserId(qint64 userId) const
{
    // One shared empty list, so that a reference can be returned for a user with no connections.
    static const QList<UdpConnection*> none;
    const auto user = m_byUserId.constFind(userId);
    return user == m_byUserId.cend() ? none : *user;
}
}
