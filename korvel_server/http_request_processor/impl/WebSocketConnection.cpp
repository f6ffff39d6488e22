#include "WebSocketConnection.h"

#include <korvel_server_core/sessions/UserSession.h>

#include <qtaux_network/ConnectionAccount.h>

#include <QSslSocket>
#include <QTimer>
#include <QWebSocket>

#include <sys/socket.h>

namespace http_request_processor_impl
{
namespace
{
using Holder = ConnectionAccount::Holder;

// The most a server frame's header takes (no mask).
constexpr qint64 kFrameHeaderBytes = 10;
constexpr int kReviewIntervalMs = 250;
} // namespace

WebSocketConnection::WebSocketConnection(QWebSocket* socket, QTcpSocket* transport, UserSession* session,
                                         QObject* parent)
    : QObject(parent)
    , m_socket(socket)
    , m_transport(transport)
    , m_account(ConnectionAccount::of(transport))
    , m_session(session)
    , m_userId(session->userId())
    , m_reviewTimer(new QTimer(this))
{
    m_socket->setParent(this);
    m_socket->setMaxAllowedIncomingFrameSize(kMaxIncomingBytes);
    m_socket->setMaxAllowedIncomingMessageSize(kMaxIncomingBytes);
    if (m_account)
        m_account->setUserId(m_userId);
    const int graceMs = m_account ? m_account->bounds().graceMs : ClientLedgerBounds().graceMs;
    m_reviewTimer->setInterval(qBound(1, graceMs / 4, kReviewIntervalMs));
    connect(m_reviewTimer, &QTimer::timeout, this, &WebSocketConnection::review);
    m_sinceProgress.start();
    connect(m_socket, &QWebSocket::disconnected, this, [this] {
        if (!std::exchange(m_isGone, true))
            Q_EMIT disconnected();
    });
    connect(session, &QObject::destroyed, this, &WebSocketConnection::onSessionEnded);
    if (m_transport) {
        m_transport->setReadBufferSize(kTransportReadBufferBytes);
        connect(m_transport, &QIODevice::readyRead, this, &WebSocketConnection::review);
        const auto charge = [this] {
            if (m_account)
                m_account->set(Holder::Socket, pendingOutputBytes());
        };
        connect(m_transport, &QIODevice::bytesWritten, this, charge);
        if (auto* tls = qobject_cast<QSslSocket*>(m_transport.data()))
            connect(tls, &QSslSocket::encryptedBytesWritten, this, charge);
    }
}

WebSocketConnection::~WebSocketConnection()
{
    // The transport goes with the socket, after this: its destruction must be heard.
    if (m_transport)
        m_transport->blockSignals(false);
}

qint64 WebSocketConnection::userId() const
{
    return m_session ? m_userId : -1;
}

const UserSession* WebSocketConnection::session() const
{
    return m_session.data();
}

qint64 WebSocketConnection::utf8Size(QStringView text)
{
    qint64 size = 0;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        // A surrogate pair takes 4 bytes, 2 per unit.
        size += unit < 0x80 ? 1 : unit < 0x800 || c.isSurrogate() ? 2 : 3;
    }
    return size;
}

qint64 WebSocketConnection::pendingOutputBytes() const
{
    if (!m_transport)
        return m_socket->bytesToWrite();
    const auto* tls = qobject_cast<const QSslSocket*>(m_transport.data());
    return m_transport->bytesToWrite() + (tls ? tls->encryptedBytesToWrite() : 0);
}

bool WebSocketConnection::wouldExceed(const QString& text) const
{
    if (!m_account)
        return false;
    const qint64 units = text.size();
    const qint64 headers = (3 * units / qMax<qint64>(1, m_socket->outgoingFrameSize()) + 1) * kFrameHeaderBytes;
    // The exact size is counted only when its bounds, one to three bytes a unit, leave it open.
    if (!m_account->wouldExceed(3 * units + headers))
        return false;
    if (m_account->wouldExceed(units))
        return true;
    return m_account->wouldExceed(utf8Size(text) + headers);
}

void WebSocketConnection::sendTexts(const QStringList& texts)
{
    if (!m_session || m_isClosing || m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    if (pendingOutputBytes() > kMaxPendingOutputBytes && m_sinceProgress.elapsed() > kStalledMs) {
        closeStream(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("Events not read"));
        return;
    }
    for (const QString& text : texts) {
        const qint64 before = pendingOutputBytes();
        if (wouldExceed(text)) {
            closeStream(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("Events not read"));
            break;
        }
        m_socket->sendTextMessage(text);
        const qint64 after = pendingOutputBytes();
        m_queuedSinceReview += qMax<qint64>(0, after - before);
        if (m_account)
            m_account->set(Holder::Socket, after);
    }
    review();
}

void WebSocketConnection::review()
{
    if (m_isGone)
        return;
    if (m_transport && m_transport->state() == QAbstractSocket::UnconnectedState) {
        // Gone while its signals were held back with the reading.
        m_isGone = true;
        m_reviewTimer->stop();
        Q_EMIT disconnected();
        return;
    }
    const qint64 pending = pendingOutputBytes();
    // Waiting starts now when nothing waited before.
    if (pending == 0 || m_pendingAtReview == 0 || pending < m_pendingAtReview + m_queuedSinceReview)
        m_sinceProgress.start();
    m_pendingAtReview = pending;
    m_queuedSinceReview = 0;
    bool isOverBound = false;
    bool isOverPastGrace = false;
    int graceMs = ClientLedgerBounds().graceMs;
    if (m_account) {
        m_account->set(Holder::Socket, pending);
        m_account->set(Holder::Input, m_transport ? m_transport->bytesAvailable() : 0);
        isOverPastGrace = m_account->isOverBoundPastGrace();
        isOverBound = isOverPastGrace || m_account->isOverBound();
        graceMs = m_account->bounds().graceMs;
    }
    // One that holds nothing has drained: over a bound only by what others hold, it just waits.
    if (!m_isClosing && pending > 0 && (isOverPastGrace || m_sinceProgress.elapsed() > graceMs))
        closeStream(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("Events not read"));
    setReading(pending <= kMaxPendingBeforeReadBytes && !isOverBound);
    if (pending > 0 || !m_isReading) {
        if (!m_reviewTimer->isActive())
            m_reviewTimer->start();
    } else {
        m_reviewTimer->stop();
    }
}

void WebSocketConnection::setReading(bool isReading)
{
    if (!m_transport || isReading == m_isReading)
        return;
    m_isReading = isReading;
    // The socket reads the transport on its readyRead: held back, it reads nothing, and what
    // arrives stays in the transport's small buffer and then in the system's.
    m_transport->blockSignals(!isReading);
    if (isReading && m_transport->bytesAvailable() > 0) {
        // What came meanwhile announced itself to nobody.
        QMetaObject::invokeMethod(
            this,
            [transport = m_transport] {
                if (transport)
                    Q_EMIT transport->readyRead();
            },
            Qt::QueuedConnection);
    }
}

void WebSocketConnection::closeStream(int closeCode, const QString& reason)
{
    if (std::exchange(m_isClosing, true))
        return;
    m_socket->close(QWebSocketProtocol::CloseCode(closeCode), reason);
    // A client that does not read would hold the buffers until the system gives up on it.
    QTimer::singleShot(kCloseGraceMs, this, &WebSocketConnection::drop);
}

void WebSocketConnection::drop()
{
    if (m_isGone)
        return;
    if (m_transport) {
        // A reset: closed in order, the system would go on offering what waits to a client that
        // reads nothing, and the client would not learn of the end behind it.
        const linger abortive{1, 0};
        ::setsockopt(int(m_transport->socketDescriptor()), SOL_SOCKET, SO_LINGER, &abortive, sizeof abortive);
        // Its end must reach the socket now.
        m_transport->blockSignals(false);
        m_isReading = true;
        m_transport->abort();
    } else {
        m_socket->abort();
    }
    if (!std::exchange(m_isGone, true))
        Q_EMIT disconnected();
}

void WebSocketConnection::onSessionEnded()
{
    closeStream(QWebSocketProtocol::CloseCodeNormal, QStringLiteral("Session ended"));
}

} // namespace http_request_processor_impl

#include "moc_WebSocketConnection.cpp"
