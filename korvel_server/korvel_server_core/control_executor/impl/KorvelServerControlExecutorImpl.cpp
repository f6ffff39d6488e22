/*
 * Joins the connection to the message processor: bytes from ClientConnection are parsed into a
 * NetworkMessage and handed to NetworkMessageProcessor, whose answers return through sendToServer.
 * A ping goes out as soon as a connection is encrypted and then at the timer's interval. Nothing
 * connects until start() is called.
 */
#include "KorvelServerControlExecutorImpl.h"

#include "ClientConnection.h"
#include "NetworkMessageProcessor.h"

#include <korvel_server_control/src/PingRequest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDebug>

#include <memory>

using namespace korvel_server_control_protocol;

// The caller gets the base type, so the implementation's headers stay out of its code; the parent
// owns the result.
KorvelServerControlExecutor* KorvelServerControlExecutor::create(Engine* engine, const HostPort& controlServer,
                                                                 const HostPort& listenHostPort, QObject* parent,
                                                                 const Intervals& intervals)
{
    return new korvel_server_control_executor_impl::KorvelServerControlExecutorImpl(engine, controlServer,
                                                                                   listenHostPort, parent, intervals);
}

namespace korvel_server_control_executor_impl
{

KorvelServerControlExecutorImpl::KorvelServerControlExecutorImpl(Engine* engine, const HostPort& controlServer,
                                                                 const HostPort& listenHostPort, QObject* parent,
                                                                 const Intervals& intervals)
    : KorvelServerControlExecutor(parent),
      m_connection(new ClientConnection(controlServer, intervals.minReconnectSeconds, intervals.maxReconnectSeconds)),
      m_listenHostPort(listenHostPort),
      m_processor(new NetworkMessageProcessor(this, engine))
{
    // Wired before start(), so the first connectedToServer already triggers a ping instead of
    // leaving the server waiting for the timer.
    connect(m_connection, &ClientConnection::incomingMessage, this, &KorvelServerControlExecutorImpl::onIncomingMessage);
    connect(m_connection, &ClientConnection::connectedToServer, this,
            &KorvelServerControlExecutorImpl::sendPingRequestToServer);
    connect(&m_pingTimer, &QTimer::timeout, this, &KorvelServerControlExecutorImpl::sendPingRequestToServer);
    // Runs from construction on, whether connected or not; a ping that falls due without a
    // connection is logged and dropped by ClientConnection.
    m_pingTimer.start(int(intervals.pingMs));
}

KorvelServerControlExecutorImpl::~KorvelServerControlExecutorImpl()
{
    // The connection was made without a parent, so it is deleted here; the processor is a child
    // and goes later, with the QObject base.
    delete m_connection;
}

void KorvelServerControlExecutorImpl::start()
{
    m_connection->start();
}

void KorvelServerControlExecutorImpl::sendToServer(const NetworkMessage& message)
{
    m_connection->sendToServer(message.toByteArray());
}

void KorvelServerControlExecutorImpl::onIncomingMessage(const QByteArray& bytes)
{
    // The parsed message lives just for this call, so a handler that continues later must copy
    // what it needs.
    const std::unique_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(bytes));
    if (!message) {
        qCritical() << "Cannot create Message from QByteArray";
        return;
    }
    // The processor picks the handler by message type and may call sendToServer before this
    // returns.
    m_processor->onIncomingMessage(*message);
}

void KorvelServerControlExecutorImpl::sendPingRequestToServer()
{
    sendToServer(PingRequest(Request::nextRequestId(), QDateTime::currentMSecsSinceEpoch(),
                             QCoreApplication::applicationPid()));
}

} // namespace korvel_server_control_executor_impl

#include "moc_KorvelServerControlExecutorImpl.cpp"
