#include "WebSocketConnection.h"

#include <korvel_server_core/sessions/UserSession.h>

#include <QSslSocket>
#include <QTimer>
#include <QWebSocket>

namespace http_request_processor_impl
{
namespace
{
// What a client that closes in order needs to answer a close.
constexpr int kCloseGraceMs = 2000;
}

WebSocketConnection::WebSocketConnection(QWebSocket* socket, QTcpSocket* transport, UserSession* session,
                                         QObject* parent)
    : QObject(parent), m_socket(socket), m_transport(transport), m_session(session), m_userId(session->userId())
{
    m_socket->setParent(this);
    m_socket->setMaxAllowedIncomingFrameSize(kMaxIncomingBytes);
    m_socket->setMaxAllowedIncomingMessageSize(kMaxIncomingBytes);
    connect(m_socket, &QWebSocket::disconnected, this, &WebSocketConnection::disconnected);
    connect(session, &QObject::destroyed, this, &WebSocketConnection::onSessionEnded);
}

WebSocketConnection::~WebSocketConnection() = default;

qint64 WebSocketConnection::userId() const
{
    return m_session ? m_userId : -1;
}

const UserSession* WebSocketConnection::session() const
{
    return m_session.data();
}

qint64 WebSocketConnection::pendingOutputBytes() const
{
    if (!m_transport)
        return m_socket->bytesToWrite();
    const auto* tls = qobject_cast<const QSslSocket*>(m_transport.data());
    return m_transport->bytesToWrite() + (tls ? tls->encryptedBytesToWrite() : 0);
}

void WebSocketConnection::sendTexts(const QStringList& texts)
{
    if (!m_session || m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    if (pendingOutputBytes() > kMaxPendingOutputBytes) {
        closeStream(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("Events not read"));
        return;
    }
    for (const QString& text : texts)
        m_socket->sendTextMessage(text);
}

void WebSocketConnection::closeStream(int closeCode, const QString& reason)
{
    m_socket->close(QWebSocketProtocol::CloseCode(closeCode), reason);
    // A client that does not read would hold the buffers until the system gives up on it.
    QTimer::singleShot(kCloseGraceMs, m_socket, [socket = m_socket] { socket->abort(); });
}

void WebSocketConnection::onSessionEnded()
{
    m_socket->close(QWebSocketProtocol::CloseCodeNormal, QStringLiteral("Session ended"));
}

} // namespace http_request_processor_impl
