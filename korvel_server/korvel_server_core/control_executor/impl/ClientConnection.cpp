/*
 * Keeps one TLS socket at a time and turns its byte stream into messages. A new attempt goes
 * through renewSocket, which discards the old socket and its half-received bytes before
 * connecting. Socket errors, disconnections and failed writes lead to scheduleReconnect, whose
 * flag folds several reports of one loss into one timer. Outgoing frames pass through
 * m_sendBuffer, so bytes the socket does not accept at once keep their order.
 */
#include "ClientConnection.h"

#include <qtaux_core/serialization/DataFrame.h>

#include <QDebug>
#include <QPointer>
#include <QRandomGenerator>
#include <QTimer>

namespace korvel_server_control_executor_impl
{

namespace
{
// Pause before the bytes a write did not accept are offered to the socket again.
constexpr int FlushRetryMs = 100;
}

ClientConnection::ClientConnection(const HostPort& serverHostPort, int minReconnectSeconds, int maxReconnectSeconds,
                                   QObject* parent)
    : QObject(parent),
      m_serverHostPort(serverHostPort),
      m_minReconnectSeconds(minReconnectSeconds),
      m_maxReconnectSeconds(maxReconnectSeconds)
{
}

// The TCP state becomes connected before the TLS handshake ends, so the state alone is not enough:
// m_encrypted keeps messages back until the peer has been verified.
bool ClientConnection::isConnected() const
{
    return m_socket && m_encrypted && m_socket->state() == QAbstractSocket::ConnectedState;
}

void ClientConnection::start()
{
    renewSocket();
}

// A reconnect timer already running is not stopped: it fires, finds the flag cleared and does
// nothing.
void ClientConnection::stop()
{
    m_reconnectScheduled = false;
    m_receiver.clear();
    dropSocket();
}

void ClientConnection::dropSocket()
{
    if (!m_socket)
        return;
    // Must come before abort(), which can emit disconnected: the handler would otherwise schedule
    // a reconnect for a socket dropped on purpose.
    m_socket->disconnect(this);
    m_socket->abort();
    // Not a plain delete, since this can run inside one of the socket's own signals, for example
    // when a reply sent while handling readyRead fails to write.
    m_socket->deleteLater();
    m_socket = nullptr;
    m_encrypted = false;
}

void ClientConnection::renewSocket()
{
    m_reconnectScheduled = false;
    m_receiver.clear();
    dropSocket();
    // An invalid address ends here with no socket and no retry, as another attempt would fail the
    // same way.
    if (!m_serverHostPort.isValid()) {
        qCritical() << "Wrong params provided: m_serverHostPort=" << m_serverHostPort.toString();
        return;
    }

    m_socket = new QSslSocket(this);
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(m_socket, &QSslSocket::encrypted, this, &ClientConnection::onSocketEncrypted);
    connect(m_socket, &QSslSocket::disconnected, this, &ClientConnection::onSocketDisconnected);
    connect(m_socket, &QSslSocket::errorOccurred, this, &ClientConnection::onSocketError);
    connect(m_socket, &QSslSocket::sslErrors, this, &ClientConnection::onSocketSslErrors);
    connect(m_socket, &QSslSocket::readyRead, this, &ClientConnection::onSocketReadyRead);
    connect(m_socket, &QSslSocket::hostFound, this, [] { qDebug() << "Host found"; });
    connect(m_socket, &QSslSocket::stateChanged, this,
            [](QAbstractSocket::SocketState state) { qDebug() << "Socket state changed to" << state; });
    qDebug().noquote() << "Connecting to:" << m_serverHostPort.toString();
    // The default configuration carries the process's CA list (system and extra files); the host
    // name is checked against the certificate.
    m_socket->connectToHostEncrypted(m_serverHostPort.host(), m_serverHostPort.port());
}

void ClientConnection::scheduleReconnect()
{
    if (m_reconnectScheduled)
        return;
    m_reconnectScheduled = true;
    // The upper bound of bounded() is exclusive, hence the + 1: a range of 1 to 5 calls bounded(1,
    // 6) and draws 1, 2, 3, 4 or 5.
    const int seconds = int(QRandomGenerator::global()->bounded(m_minReconnectSeconds, m_maxReconnectSeconds + 1));
    qDebug() << "Next connection attempt will occur in ~" << seconds << " seconds.";
    QTimer::singleShot(seconds * 1000, this, [this] {
        if (m_reconnectScheduled)
            renewSocket();
    });
}

void ClientConnection::onSocketEncrypted()
{
    // Set before the signal: a slot that sends at once, as the executor does with its ping, is
    // refused while isConnected() is false.
    m_encrypted = true;
    qDebug().noquote() << "Socket Connected to:" << m_serverHostPort.toString();
    Q_EMIT connectedToServer();
}

void ClientConnection::onSocketDisconnected()
{
    qDebug() << "Socket disconnected.";
    m_encrypted = false;
    Q_EMIT disconnectedFromServer();
    scheduleReconnect();
}

// A refused connection reports an error without a disconnection, while a broken one may report
// both; the second call of scheduleReconnect then returns at once.
void ClientConnection::onSocketError(QAbstractSocket::SocketError socketError)
{
    qDebug() << "Socket Error:" << socketError;
    scheduleReconnect();
}

void ClientConnection::onSocketSslErrors(const QList<QSslError>& errors)
{
    // Never ignored: the handshake fails and the normal reconnect follows.
    for (const QSslError& error : errors)
        qCritical().noquote() << "Control server certificate refused:" << error.errorString();
}

void ClientConnection::onSocketReadyRead()
{
    if (!m_socket) {
        qCritical() << "m_socket is nullptr";
        return;
    }
    m_receiver.append(m_socket->readAll());
    // The socket may go while a message is handled: check it between messages.
    QPointer<QSslSocket> socket = m_socket;
    for (const QByteArray& message : m_receiver.takeMessages()) {
        if (!socket || socket != m_socket)
            return;
        Q_EMIT incomingMessage(message);
    }
}

// Without an encrypted connection the message is logged and dropped, not queued for the next one.
void ClientConnection::sendToServer(const QByteArray& message)
{
    if (!m_socket) {
        qCritical() << "m_socket is nullptr";
        return;
    }
    if (!isConnected()) {
        qCritical() << "m_socket is not connected";
        return;
    }
    m_sendBuffer += DataFrame(message).toByteArray();
    flushOutBuffer();
}

void ClientConnection::flushOutBuffer()
{
    // A retry timer can fire after the socket was dropped or after a later send has emptied the
    // buffer.
    if (!m_socket || m_sendBuffer.isEmpty())
        return;
    const qint64 written = m_socket->write(m_sendBuffer);
    if (written < 0) {
        // A channel that lost bytes cannot be resynchronised: start again on a fresh connection.
        qCritical() << "m_socket write error";
        m_sendBuffer.clear();
        dropSocket();
        scheduleReconnect();
        return;
    }
    // Drops just the accepted part: if 600 of 1000 bytes were taken, the other 400 stay at the
    // front, ahead of frames appended later.
    m_sendBuffer.remove(0, written);
    if (!m_sendBuffer.isEmpty())
        QTimer::singleShot(FlushRetryMs, this, &ClientConnection::flushOutBuffer);
}

} // namespace korvel_server_control_executor_impl

#include "moc_ClientConnection.cpp"
