#pragma once

// One binary client connection as the main thread sees it: its identity (a random 16-byte id, the
// client's protocol version, the user session bound to it, the peer address), the messages that
// arrive from the client, re-emitted by const reference, and the messages to send to it.
// The socket, the framing and the writing live in its TcpSocketWorker on a worker thread, reached
// through that thread's outbox (gathered per thread while a TcpOutputBatch lives) with owning
// handles, and answering by queued signals.
//
// Main thread only. Outgoing messages keep the order of the calls that sent them; those sent while
// the storage's turn is open wait in the pool's HeldOutgoingMessages for its COMMIT.
//
// Incoming messages are dispatched in their order as they arrive, except while MaxLoginsUnderWay
// logins of this connection wait for their password checks: then later messages wait here, and
// the worker stops reading once its inbound bound is reached, so one connection cannot queue an
// unbounded number of checks.

#include <tcp_connection/HeldOutgoingMessages.h>
#include <tcp_connection/OutgoingMessage.h>

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSharedPointer>

#include <memory>

class QTcpSocket;
class TcpConnectionPool;

namespace tcp_connection_impl
{
class SocketWorkerOutbox;
class TcpSocketWorker;
struct InboundQueueGauge;
}

class TcpConnection : public QObject
{
    Q_OBJECT

public:
    // Only TcpConnectionPool::createConnection makes connections; the worker takes the socket.
    // `held` (the pool's, may be null) keeps what is sent while the storage's turn is open. The
    // pool is told of the connection's messages, binding and end directly, before the signals
    // below, and the connection deletes itself (deleteLater) when its client disconnects.
    TcpConnection(QTcpSocket* socket, HeldOutgoingMessages* held, TcpConnectionPool* pool);
    ~TcpConnection() override;

    const QByteArray& id() const { return m_id; }
    qint32 clientProtocolVersion() const { return m_clientProtocolVersion; }
    void setClientProtocolVersion(qint32 version) { m_clientProtocolVersion = version; }
    const QByteArray& userSessionId() const { return m_userSessionId; }
    const QHostAddress& peerAddress() const { return m_peerAddress; }

    // Binds the connection to a session once; an empty, repeated or different later id is
    // logged and changes nothing. From then on what the connection holds is charged to the
    // session's user (`userId`) as well.
    void setUserSessionId(const QByteArray& userSessionId, qint64 userId = -1);
    // Undoes the binding of a session that is not kept (its login's turn failed to commit): the
    // connection can log in again.
    void clearUserSessionId();

    // Deletes the connection once what it was handed before goes out (at once when nothing of it
    // is held): a session that ends still answers the request that ended it.
    void deleteAfterHeldOutput();

    // The most bytes its worker's receive buffer has held: one partial frame and one read.
    qint64 receiveBufferPeak() const;

    static constexpr int MaxLoginsUnderWay = 4;
    // A login of this connection started or ended waiting for its password check.
    void onLoginStarted();
    void onLoginFinished();

Q_SIGNALS:
    // A message handed to the worker (past the commit gate); the worker is reached through its
    // thread's outbox, not through this signal.
    void sendToClientRequested(OutgoingMessagePtr message);
    void userSessionIdSet(TcpConnection* connection);
    void networkMessage(const client_server_protocol::NetworkMessage& message, TcpConnection* connection);
    void disconnectedFromHost(TcpConnection* connection);
    void isAboutToBeDestroyed(TcpConnection* connection);

public Q_SLOTS:
    // Sends a copy; the caller keeps its message.
    void sendToClient(const client_server_protocol::NetworkMessage& message);
    // Sends the heap message without a copy and takes ownership of it (a handler's response).
    void sendToClientWithDeletion(client_server_protocol::NetworkMessage* message);
    // Sends a message already shared with other connections (TcpConnectionList::sendToClients).
    void sendOutgoing(const OutgoingMessagePtr& message);
    void onNetworkMessageCreated(QSharedPointer<client_server_protocol::NetworkMessage> message, qint64 frameBytes);
    void onDisconnectedFromHost();

private:
    void dispatchHeldMessages();
    void dispatch(const QSharedPointer<client_server_protocol::NetworkMessage>& message, qint64 frameBytes);
    friend void releaseHeldOutgoingMessage(HeldOutgoingMessage& held, bool isCommitted);
    friend void dropFromCount(HeldOutgoingMessage& held);
    friend class TcpConnectionPool;
    // Past the commit gate: to the worker at once.
    void sendNow(const OutgoingMessagePtr& message);

    // Null once the pool is being destroyed: shutdown tells it nothing.
    TcpConnectionPool* m_pool;
    QByteArray m_id;
    qint32 m_clientProtocolVersion = -1;
    QByteArray m_userSessionId;
    tcp_connection_impl::TcpSocketWorker* m_worker;
    tcp_connection_impl::SocketWorkerOutbox* m_outbox = nullptr;
    HeldOutgoingMessages* m_held;
    // Items of this connection in m_held: output that depends on no write waits behind them.
    int m_heldCount = 0;
    QHostAddress m_peerAddress;
    std::shared_ptr<tcp_connection_impl::InboundQueueGauge> m_inboundQueue;
    // Empty and without storage for a connection that is not logging in.
    QList<std::pair<QSharedPointer<client_server_protocol::NetworkMessage>, qint64>> m_heldMessages;
    int m_loginsUnderWay = 0;
    bool m_isDispatching = false;
};
