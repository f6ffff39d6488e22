/*
 * Concrete executor that owns the connection, the processor and the ping timer, and gives the
 * processor its way to send and the address to report.
 */
#pragma once

#include <korvel_server_core/control_executor/KorvelServerControlExecutor.h>

#include <QTimer>

namespace korvel_server_control_protocol
{
class NetworkMessage;
}

namespace korvel_server_control_executor_impl
{

class ClientConnection;
class NetworkMessageProcessor;

class KorvelServerControlExecutorImpl : public KorvelServerControlExecutor
{
    Q_OBJECT

public:
    KorvelServerControlExecutorImpl(Engine* engine, const HostPort& controlServer, const HostPort& listenHostPort,
                                    QObject* parent, const Intervals& intervals);
    ~KorvelServerControlExecutorImpl() override;

    void start() override;

    // Read by the processor when it answers the initial information request.
    const HostPort& listenHostPort() const { return m_listenHostPort; }
    void sendToServer(const korvel_server_control_protocol::NetworkMessage& message);

private:
    void onIncomingMessage(const QByteArray& message);
    void sendPingRequestToServer();

    // Has no QObject parent: the destructor deletes it.
    ClientConnection* m_connection;
    const HostPort m_listenHostPort;
    // A child of this object, deleted with it.
    NetworkMessageProcessor* m_processor;
    QTimer m_pingTimer;
};

} // namespace korvel_server_control_executor_impl
