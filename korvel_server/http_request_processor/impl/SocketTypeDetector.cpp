#include "SocketTypeDetector.h"

#include "ForeignOrigin.h"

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
    // Its client left on the way here: no answer can reach it.
    if (socket->state() != QAbstractSocket::ConnectedState) {
        socket->deleteLater();
        return;
    }
    // Room for the longest upgrade header it judges.
    socket->setReadBufferSize(kMaxUpgradeHeaderBytes + 1);
    Watch& watch = m_watched[socket];
    watch.readyRead = connect(socket, &QTcpSocket::readyRead, this, [this, socket]() { check(socket); },
                              Qt::QueuedConnection);
    watch.destroyed = connect(socket, &QObject::destroyed, this, [this, socket]() { forget(socket); });
    // Nobody else has the socket yet: one whose client left goes here.
    watch.disconnected = connect(socket, &QAbstractSocket::disconnected, this, [this, socket]() { drop(socket); });
    watch.timer = new QTimer(this);
    watch.timer->setSingleShot(true);
    connect(watch.timer, &QTimer::timeout, this, [this, socket]() {
        const auto it = m_watched.find(socket);
        if (it == m_watched.end())
            return;
        // An upgrade must show its Origin before the WebSocket server reads it.
        if (it->isUpgrade) {
            drop(socket);
            return;
        }
        // A short request that never ended its header block: the HTTP server's own time-outs
        // deal with it.
        decide(socket, false);
    });
    watch.timer->start(kShortRequestTimeoutMs);
    if (socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, [this, socket]() { check(socket); }, Qt::QueuedConnection);
}

void SocketTypeDetector::check(QTcpSocket* socket)
{
    // A check queued before the decision finds the socket no longer watched.
    const auto it = m_watched.find(socket);
    if (it == m_watched.end())
        return;
    if (it->isUpgrade) {
        checkUpgrade(socket);
        return;
    }
    if (socket->bytesAvailable() >= m_prefix.size()) {
        if (socket->peek(m_prefix.size()) != m_prefix) {
            decide(socket, false);
            return;
        }
        it->isUpgrade = true;
        it->timer->start(kUpgradeTimeoutMs);
        checkUpgrade(socket);
        return;
    }
    const QByteArray head = socket->peek(socket->bytesAvailable());
    if (head.contains("\r\n\r\n") || head.contains("\n\n"))
        decide(socket, false);
}

namespace
{
// The first value of the header in the block's lines, names compared ignoring case.
QString headerValue(const QList<QByteArray>& lines, const QByteArray& name)
{
    for (const QByteArray& line : lines) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return QString::fromUtf8(line.mid(colon + 1).trimmed());
    }
    return {};
}
} // namespace

void SocketTypeDetector::checkUpgrade(QTcpSocket* socket)
{
    const QByteArray head = socket->peek(kMaxUpgradeHeaderBytes + 1);
    const qsizetype end = head.indexOf("\r\n\r\n");
    if (end < 0) {
        if (head.size() > kMaxUpgradeHeaderBytes)
            drop(socket);
        return;
    }
    const QList<QByteArray> lines = head.left(end).split('\n');
    if (!isForeignOrigin(headerValue(lines, "Origin"), headerValue(lines, "Host"))) {
        decide(socket, true);
        return;
    }
    forget(socket);
    qWarning("WebSocket upgrade from a foreign origin refused.");
    socket->skip(end + 4);
    socket->write("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    socket->disconnectFromHost();
    // A client that reads nothing would keep the answer, and the socket, waiting.
    QTimer::singleShot(kUpgradeTimeoutMs, socket, [socket]() {
        socket->abort();
        socket->deleteLater();
    });
}

void SocketTypeDetector::drop(QTcpSocket* socket)
{
    forget(socket);
    socket->abort();
    socket->deleteLater();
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
    disconnect(it->disconnected);
    it->timer->stop();
    it->timer->deleteLater();
    m_watched.erase(it);
}

} // namespace http_request_processor_impl

#include "moc_SocketTypeDetector.cpp"
