#include "TcpConnectionPool.h"

#include <tcp_connection/impl/TcpSocketWorker.h>

TcpConnectionPool::TcpConnectionPool(QObject* parent)
    : QObject(parent), m_held(this, &releaseHeldOutgoingMessage, &rollBackHeldOutgoingMessage)
{
}

// The connections go with the QObject base; cut from the pool first, they tell it nothing at
// shutdown, so it emits no signal then.
TcpConnectionPool::~TcpConnectionPool()
{
    for (TcpConnection* connection : findChildren<TcpConnection*>(QString(), Qt::FindDirectChildrenOnly))
        connection->m_pool = nullptr;
}

void TcpConnectionPool::setLargeFrameReleaseObserver(void (*observer)())
{
    tcp_connection_impl::TcpSocketWorker::setLargeFrameReleaseObserver(observer);
}

void TcpConnectionPool::setCommitGate(CommitGate* gate)
{
    // The gate calls its receivers in the order they connected: the batch opens before the held
    // list's release and closes after it.
    if (CommitGate* old = m_held.gate())
        disconnect(old, nullptr, this, nullptr);
    if (gate) {
        connect(gate, &CommitGate::committed, this, &TcpConnectionPool::openReleaseBatch);
        connect(gate, &CommitGate::rolledBack, this, &TcpConnectionPool::openReleaseBatch);
    }
    m_held.setGate(gate);
    if (gate) {
        connect(gate, &CommitGate::committed, this, &TcpConnectionPool::closeReleaseBatch);
        connect(gate, &CommitGate::rolledBack, this, &TcpConnectionPool::closeReleaseBatch);
    }
}

void TcpConnectionPool::openReleaseBatch()
{
    if (!m_releaseBatch)
        m_releaseBatch.emplace();
}

void TcpConnectionPool::closeReleaseBatch()
{
    m_releaseBatch.reset();
}

TcpConnection* TcpConnectionPool::createConnection(QTcpSocket* socket)
{
    auto* connection = new TcpConnection(socket, &m_held, this);
    // The connection calls the pool itself: no signal connections per connection.
    m_connectionsById.insert(connection->id(), connection);
    Q_EMIT connectionCreated(connection);
    return connection;
}

TcpConnection* TcpConnectionPool::findConnection(const QByteArray& connectionId) const
{
    return m_connectionsById.value(connectionId);
}

QList<TcpConnection*> TcpConnectionPool::connectionsByUserSessionId(const QByteArray& userSessionId) const
{
    return m_connectionsByUserSessionId.values(userSessionId);
}

void TcpConnectionPool::onUserSessionIdSet(TcpConnection* connection)
{
    m_connectionsByUserSessionId.insert(connection->userSessionId(), connection);
    Q_EMIT userSessionIdSet(connection);
}

void TcpConnectionPool::onUserSessionIdCleared(TcpConnection* connection, const QByteArray& userSessionId)
{
    m_connectionsByUserSessionId.remove(userSessionId, connection);
}

void TcpConnectionPool::onConnectionIsAboutToBeDestroyed(TcpConnection* connection)
{
    Q_EMIT connectionIsAboutToBeDestroyed(connection);
    m_connectionsById.remove(connection->id());
    if (!connection->userSessionId().isEmpty())
        m_connectionsByUserSessionId.remove(connection->userSessionId(), connection);
    Q_EMIT connectionDestroyed();
}

#include "moc_TcpConnectionPool.cpp"
