/*
 * Carries messages both ways between the main thread and one client's socket worker. Output passes
 * sendOutgoing, which either parks it behind the commit gate or gives it to sendNow and the
 * worker's outbox. Input enters at onNetworkMessageCreated, may wait in m_heldMessages, and leaves
 * through dispatch, which also gives back its share of the inbound gauge. Receivers of the signals
 * may delete the connection, so code that uses it after an emit checks a QPointer first.
 */
#include "TcpConnection.h"

#include <tcp_connection/TcpConnectionPool.h>
#include <tcp_connection/impl/SocketWorkerOutbox.h>
#include <tcp_connection/impl/TcpSocketWorker.h>
#include <tcp_connection/impl/TcpSocketWorkerThread.h>

#include <qtaux_core/prime/RandomUtil.h>

#include <QPointer>
#include <QTcpSocket>
#include <QtDebug>

using client_server_protocol::NetworkMessage;
using tcp_connection_impl::SocketWorkerOutbox;
using tcp_connection_impl::TcpSocketWorker;

// Members initialise in declaration order, so m_worker must stay declared before m_inboundQueue,
// which is taken from it.
TcpConnection::TcpConnection(QTcpSocket* socket, HeldOutgoingMessages* held, TcpConnectionPool* pool)
    : QObject(pool)
    , m_pool(pool)
    , m_id(RandomUtil::randomBytes(16))
    , m_worker(new TcpSocketWorker(socket))
    , m_held(held)
    , m_peerAddress(socket->peerAddress())
    , m_inboundQueue(m_worker->inboundQueue())
{
    qRegisterMetaType<OutgoingMessagePtr>();
    qRegisterMetaType<QSharedPointer<NetworkMessage>>();
    // Set before the worker starts on its thread: it may read and report at once.
    m_inboundQueue->connection = this;
    m_outbox = tcp_connection_impl::TcpSocketWorkerThread::place(m_worker);
    qDebug().noquote() << "TcpConnection created";
}

TcpConnection::~TcpConnection()
{
    // Reports of the worker still on their way are dropped, as queued calls to a deleted object.
    m_inboundQueue->connection = nullptr;
    // These were never dispatched, so their input charge is given back here.
    for (const auto& [message, frameBytes] : std::as_const(m_heldMessages))
        m_inboundQueue->releaseInput(frameBytes);
    // The pool removes its index entries by id and session id, so it is told while both are still
    // set.
    if (m_pool)
        m_pool->onConnectionIsAboutToBeDestroyed(this);
    Q_EMIT isAboutToBeDestroyed(this);
    // Runs on the worker's thread after every message already handed to it, which it writes out
    // before it closes the socket and deletes itself.
    tcp_connection_impl::handOver(m_outbox, {SocketWorkerOutbox::Entry::Kind::Close, m_worker, {}});
    qDebug().noquote() << "TcpConnection destroyed";
}

void TcpConnection::setUserSessionId(const QByteArray& userSessionId, qint64 userId)
{
    if (userSessionId.isEmpty()) {
        qCritical().noquote() << "The userSessionId is empty.";
        return;
    }
    if (userSessionId == m_userSessionId) {
        qCritical().noquote() << "The userSessionId is already set to this value.";
        return;
    }
    if (!m_userSessionId.isEmpty()) {
        qCritical().noquote() << "Attempt to change an already set m_userSessionId.";
        return;
    }
    m_userSessionId = userSessionId;
    // What the connection holds counts to the user's account too.
    m_inboundQueue->setUserId(userId);
    // The worker reads frames up to the full limit from now on.
    m_inboundQueue->isSessionBound.store(true);
    QPointer<TcpConnection> self(this);
    if (m_pool)
        m_pool->onUserSessionIdSet(this);
    if (self)
        Q_EMIT userSessionIdSet(this);
}

void TcpConnection::clearUserSessionId()
{
    if (m_userSessionId.isEmpty())
        return;
    // The pool finds its index entry by the old id, which is gone from the member by then.
    const QByteArray old = m_userSessionId;
    m_userSessionId.clear();
    m_inboundQueue->setUserId(-1);
    if (m_pool)
        m_pool->onUserSessionIdCleared(this, old);
}

qint64 TcpConnection::receiveBufferPeak() const
{
    return m_inboundQueue->receiveBufferPeak.load();
}

void TcpConnection::sendToClient(const NetworkMessage& message)
{
    NetworkMessage* copy = message.clone();
    if (copy)
        sendOutgoing(OutgoingMessagePtr(new OutgoingMessage(copy)));
}

void TcpConnection::sendToClientWithDeletion(NetworkMessage* message)
{
    if (message)
        sendOutgoing(OutgoingMessagePtr(new OutgoingMessage(message)));
}

void TcpConnection::sendOutgoing(const OutgoingMessagePtr& message)
{
    // Output independent of writes skips the gate only while nothing of this connection is held:
    // with m_heldCount at 0 it goes at once, at 1 it queues behind, so it cannot overtake. When
    // hold() declines, the message goes out now.
    if (m_held && m_held->isHolding() && (m_heldCount > 0 || !isIndependentOfWrites(message->message()))
        && m_held->hold(this, message)) {
        ++m_heldCount;
        return;
    }
    sendNow(message);
}

void TcpConnection::deleteAfterHeldOutput()
{
    // A null message marks the deletion's place in the list, behind the output held earlier.
    if (m_held && m_heldCount > 0 && m_held->hold(this, OutgoingMessagePtr())) {
        ++m_heldCount;
        return;
    }
    delete this;
}

void TcpConnection::sendNow(const OutgoingMessagePtr& message)
{
    tcp_connection_impl::handOver(m_outbox, {SocketWorkerOutbox::Entry::Kind::Send, m_worker, message});
    Q_EMIT sendToClientRequested(message);
}

void TcpConnection::onNetworkMessageCreated(QSharedPointer<NetworkMessage> message, qint64 frameBytes)
{
    // With four logins under way the next message waits. A non-empty list also makes newcomers
    // wait, even if a login slot is free, or they would overtake older messages.
    if (m_loginsUnderWay >= MaxLoginsUnderWay || !m_heldMessages.isEmpty()) {
        m_heldMessages.emplace_back(message, frameBytes);
        return;
    }
    dispatch(message, frameBytes);
}

void TcpConnection::dispatch(const QSharedPointer<NetworkMessage>& message, qint64 frameBytes)
{
    // Keeps the gauge alive on its own, since a receiver may delete this connection and the counts
    // below must still go down.
    const std::shared_ptr<tcp_connection_impl::InboundQueueGauge> queue = m_inboundQueue;
    QPointer<TcpConnection> self(this);
    if (message && m_pool)
        Q_EMIT m_pool->networkMessage(*message, this);
    if (message && self)
        Q_EMIT networkMessage(*message, this);
    // Counted down only after the receivers return, so messages waiting or being handled keep
    // weighing on the worker's bound. The exchange lets one pause queue one resume.
    queue->messages.fetch_sub(1);
    queue->bytes.fetch_sub(frameBytes);
    queue->releaseInput(frameBytes);
    // Once the connection is gone its worker is on its way out too.
    if (self && queue->isDrained() && queue->isReadingPaused.exchange(false))
        QMetaObject::invokeMethod(m_worker, &TcpSocketWorker::resumeReading, Qt::QueuedConnection);
}

void TcpConnection::onLoginStarted()
{
    ++m_loginsUnderWay;
}

void TcpConnection::onLoginFinished()
{
    if (m_loginsUnderWay > 0)
        --m_loginsUnderWay;
    dispatchHeldMessages();
}

void TcpConnection::dispatchHeldMessages()
{
    // A message dispatched here may end a login at once, which lands here again.
    if (m_isDispatching)
        return;
    m_isDispatching = true;
    QPointer<TcpConnection> self(this);
    while (self && !m_heldMessages.isEmpty() && m_loginsUnderWay < MaxLoginsUnderWay) {
        auto [message, frameBytes] = m_heldMessages.takeFirst();
        dispatch(message, frameBytes);
    }
    if (!self)
        return;
    m_isDispatching = false;
    // takeFirst() can leave the list's allocation in place; a fresh list frees it.
    if (m_heldMessages.isEmpty())
        m_heldMessages = decltype(m_heldMessages)();
}

void TcpConnection::onDisconnectedFromHost()
{
    // Deletion waits for the event loop, so the receivers below still get a live connection.
    deleteLater();
    Q_EMIT disconnectedFromHost(this);
}

#include "moc_TcpConnection.cpp"
