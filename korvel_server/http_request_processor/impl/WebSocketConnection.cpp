#include "WebSocketConnection.h"

#include <korvel_server_core/UserSession.h>

#include <QWebSocket>

namespace http_request_processor_impl
{

WebSocketConnection::WebSocketConnection(QWebSocket* socket, UserSession* session, QObject* parent)
    : QObject(parent), m_socket(socket), m_session(session), m_userId(session->userId())
{
    m_socket->setParent(this);
    connect(m_socket, &QWebSocket::disconnected, this, &WebSocketConnection::disconnected);
    connect(session, &QObject::destroyed, this, &WebSocketConnection::onSessionEnded);
}

WebSocketConnection::~WebSocketConnection() = default;

qint64 WebSocketConnection::userId() const
{
    return m_session ? m_userId : -1;
}

void WebSocketConnection::sendTexts(const QStringList& texts)
{
    if (!m_session || m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    for (const QString& text : texts)
        m_socket->sendTextMessage(text);
}

void WebSocketConnection::onSessionEnded()
{
    m_socket->close(QWebSocketProtocol::CloseCodeNormal, QStringLiteral("Session ended"));
}

} // namespace http_request_processor_impl
