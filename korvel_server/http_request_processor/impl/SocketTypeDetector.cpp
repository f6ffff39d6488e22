#include "SocketTypeDetector.h"

#include <QTcpSocket>
#include <QTimer>

namespace http_request_processor_impl
{

SocketTypeDetector::SocketTypeDetector(const QString& webSocketPath, QObject* parent)
    : QObject(parent), m_prefix((QStringLiteral("GET ") + webSocketPath + QLatin1Char(' ')).toUtf8())
{
}

void SocketTypeDetector::detect(QTcpSocket* socket)
{
    if (m_watched.contains(socket))
        return;
    Watch& watch = m_watched[socket];
    watch.readyRead = connect(socket, &QTcpSocket::readyRead, this, [this, socket]() { check(socket); },
                              Qt::QueuedConnection);
    watch.destroyed = connect(socket, &QObject::destroyed, this, [this, socket]() { forget(socket); });
    watch.timer = new QTimer(this);
    watch.timer->setSingleShot(true);
    connect(watch.timer, &QTimer::timeout, this, [this, socket]() {
        // A short request that never ended its header block: the HTTP server's own time-outs
        // deal with it.
        if (m_watched.contains(socket))
            decide(socket, false);
    });
    watch.timer->start(kShortRequestTimeoutMs);
    if (socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, [this, socket]() { check(socket); }, Qt::QueuedConnection);
}

void SocketTypeDetector::check(QTcpSocket* socket)
{
    // A check queued before the decision finds the socket no longer watched.
    if (!m_watched.contains(socket))
        return;
    if (socket->bytesAvailable() >= m_prefix.size()) {
        decide(socket, socket->peek(m_prefix.size()) == m_prefix);
        return;
    }
    const QByteArray head = socket->peek(socket->bytesAvailable());
    if (head.contains("\r\n\r\n") || head.contains("\n\n"))
        decide(socket, false);
}

void SocketTypeDetector::decide(QTcpSocket* socket, bool isWebSocket)
{
    forget(socket);
    if (isWebSocket)
        emit newWebSocketConnection(socket);
    else
        emit newTcpSocketConnection(socket);
}

void SocketTypeDetector::forget(QTcpSocket* socket)
{
    const auto it = m_watched.find(socket);
    if (it == m_watched.end())
        return;
    disconnect(it->readyRead);
    disconnect(it->destroyed);
    it->timer->stop();
    it->timer->deleteLater();
    m_watched.erase(it);
}

} // namespace http_request_processor_impl
