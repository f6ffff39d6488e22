#include "TcpConnection.h"

#include <tcp_connection/impl/TcpSocketWorker.h>
#include <tcp_connection/impl/TcpSocketWorkerThread.h>

#include <qtaux_core/prime/RandomUtil.h>

#include <QTcpSocket>
#include <QtDebug>

using client_server_protocol::NetworkMessage;
using tcp_connection_impl::TcpSocketWorker;

TcpConnection::TcpConnection(QTcpSocket* socket, HeldOutgoingMessages* held, QObject* parent)
    : QObject(parent)
    , m_id(RandomUtil::randomBytes(16))
    , m_worker(new TcpSocketWorker(socket))
    , m_held(held)
    , m_peerAddress(socket->peerAddress())
{
    qRegisterMetaType<OutgoingMessagePtr>();
    qRegisterMetaType<QSharedPointer<NetworkMessage>>();
    // Connected before the worker starts on its thread: it may read and report at once.
    connect(this, &TcpConnection::sendToClientRequested, m_worker, &TcpSocketWorker::sendToClient, Qt::QueuedConnection);
    connect(m_worker, &TcpSocketWorker::networkMessageCreated, this, &TcpConnection::onNetworkMessageCreated,
            Qt::QueuedConnection);
    connect(m_worker, &TcpSocketWorker::disconnectedFromHost, this, &TcpConnection::onDisconnectedFromHost,
            Qt::QueuedConnection);
    tcp_connection_impl::TcpSocketWorkerThread::place(m_worker);
    qDebug().noquote() << "TcpConnection created";
}

TcpConnection::~TcpConnection()
{
    Q_EMIT isAboutToBeDestroyed(this);
    // Runs on the worker's thread after every message already queued to it, which it writes out
    // before it closes the socket and deletes itself.
    QMetaObject::invokeMethod(m_worker, &TcpSocketWorker::closeAfterOutput, Qt::QueuedConnection);
    qDebug().noquote() << "TcpConnection destroyed";
}

void TcpConnection::setUserSessionId(const QByteArray& userSessionId)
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
    Q_EMIT userSessionIdSet(this);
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
    if (m_held && m_held->hold(this, message))
        return;
    sendNow(message);
}

void TcpConnection::sendNow(const OutgoingMessagePtr& message)
{
    Q_EMIT sendToClientRequested(message);
}

void TcpConnection::onNetworkMessageCreated(QSharedPointer<NetworkMessage> message)
{
    if (message)
        Q_EMIT networkMessage(*message, this);
}

void TcpConnection::onDisconnectedFromHost()
{
    Q_EMIT disconnectedFromHost(this);
}
