#pragma once

// The TLS connection to the control server: framing in both directions and reconnection. The
// peer's certificate chain and host name are verified against the process's CA list; a peer that
// fails is never read from and gets the normal reconnect. Each loss (an error, a disconnection,
// a failed write, or several of them together) schedules exactly one new attempt, 1 to 5 whole
// seconds later. Main thread only.

#include <korvel_server_control/src/ControlFrameReceiver.h>

#include <qtaux_core/prime/HostPort.h>

#include <QObject>
#include <QSslSocket>

namespace korvel_server_control_executor_impl
{

class ClientConnection : public QObject
{
    Q_OBJECT

public:
    ClientConnection(const HostPort& serverHostPort, int minReconnectSeconds, int maxReconnectSeconds,
                     QObject* parent = nullptr);

    bool isConnected() const;

Q_SIGNALS:
    // The TLS handshake succeeded: the peer is the control server.
    void connectedToServer();
    void disconnectedFromServer();
    void incomingMessage(const QByteArray& message);

public Q_SLOTS:
    void start();
    void stop();
    void sendToServer(const QByteArray& message);

private:
    void renewSocket();
    void dropSocket();
    void scheduleReconnect();
    void flushOutBuffer();

    void onSocketEncrypted();
    void onSocketDisconnected();
    void onSocketError(QAbstractSocket::SocketError socketError);
    void onSocketSslErrors(const QList<QSslError>& errors);
    void onSocketReadyRead();

    const HostPort m_serverHostPort;
    const int m_minReconnectSeconds;
    const int m_maxReconnectSeconds;
    QSslSocket* m_socket = nullptr;
    korvel_server_control_protocol::ControlFrameReceiver m_receiver;
    QByteArray m_sendBuffer;
    bool m_reconnectScheduled = false;
    bool m_encrypted = false;
};

} // namespace korvel_server_control_executor_impl
