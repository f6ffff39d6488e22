/*
 * Takes TCP sockets handed over by the server core through the WebSocket handshake and sends
 * engine events to the streams that result. A socket enters at takeOver, waits in m_handedOver
 * while Qt handles the handshake, and is paired with its WebSocket again in onNewConnection, which
 * authenticates the client and adds a WebSocketConnection to m_connections. onEngineEvent then
 * walks that set. Ownership follows the same path: the server holds a socket until its WebSocket
 * takes it as a child.
 */
#include "WebSocketServer.h"

#include "JsonEventBuilder.h"
#include "KorvelUserSessionIdCookie.h"
#include "WebSocketConnection.h"

#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/sessions/UserSession.h>
#include <korvel_server_core/sessions/UserSessionPool.h>

#include <engine/Engine.h>
#include <engine/EngineEvent.h>
#include <http_server_core/HttpHeader.h>
#include <http_server_core/HttpRequest.h>

#include <QNetworkRequest>
#include <QTcpSocket>
#include <QTimer>
#include <QWebSocket>

#include <algorithm>

namespace http_request_processor_impl
{

WebSocketServer::WebSocketServer(KorvelServer* server, QObject* parent)
    : QWebSocketServer(QStringLiteral("Korvel WebSocket Server"), QWebSocketServer::SecureMode, parent)
    , m_server(server)
    , m_heldEvents(this, &releaseHeldWebSocketTexts)
{
    // The gate is set before engine events are connected, so onEngineEvent cannot run with a
    // holder that has none.
    m_heldEvents.setGate(server->commitGate());
    connect(this, &QWebSocketServer::newConnection, this, &WebSocketServer::onNewConnection);
    connect(server->engine(), &Engine::engineEvent, this, &WebSocketServer::onEngineEvent);
}

WebSocketServer::~WebSocketServer() = default;

void WebSocketServer::takeOver(QTcpSocket* socket)
{
    // QWebSocketServer owns no socket handed to it, nor does the QWebSocket it makes of one: the
    // socket is this server's until a stream takes it (as its QWebSocket's child) and goes when
    // it disconnects before that, at a failed handshake or its time-out.
    socket->setParent(this);
    // Once onNewConnection has given the socket to a WebSocket the parent differs, and this
    // handler leaves the deletion to that parent.
    connect(socket, &QAbstractSocket::disconnected, this, [this, socket] {
        if (socket->parent() == this)
            socket->deleteLater();
    });
    // A failed handshake is closed in order; one whose client reads nothing never finishes that.
    QTimer::singleShot(handshakeTimeoutMS() + WebSocketConnection::kCloseGraceMs, socket, [this, socket] {
        if (socket->parent() == this) {
            socket->abort();
            socket->deleteLater();
        }
    });
    // Entries turn null when their socket is destroyed, so failed handshakes are swept out here.
    // The new socket is listed before handleConnection because takeTransportOf looks for it in
    // this list.
    m_handedOver.removeAll(nullptr);
    m_handedOver.append(socket);
    handleConnection(socket);
    // A socket that was lost before the handler above was connected would never trigger it.
    if (socket->state() != QAbstractSocket::ConnectedState)
        socket->deleteLater();
}

QTcpSocket* WebSocketServer::takeTransportOf(QWebSocket* socket)
{
    for (qsizetype i = 0; i < m_handedOver.size(); ++i) {
        QTcpSocket* transport = m_handedOver.at(i);
        if (transport && transport->peerPort() == socket->peerPort() && transport->localPort() == socket->localPort()
            && transport->peerAddress() == socket->peerAddress()) {
            // Removing the entry lets a transport be claimed only once.
            m_handedOver.removeAt(i);
            return transport;
        }
    }
    return nullptr;
}

int WebSocketServer::streamCountOf(const UserSession* session) const
{
    return int(std::count_if(m_connections.cbegin(), m_connections.cend(),
                             [session](const WebSocketConnection* c) { return c->session() == session; }));
}

QList<QPair<QString, QString>> WebSocketServer::handshakeCookies(QWebSocket* socket)
{
    // The same reading of the "Cookie" header as the API's.
    HttpHeaders headers;
    headers.addHeader(QStringLiteral("Cookie"), QString::fromUtf8(socket->request().rawHeader("Cookie")));
    QList<QPair<QString, QString>> cookies;
    for (const HttpCookie& cookie : HttpRequest::parseCookies(headers))
        cookies.append({cookie.name(), cookie.value()});
    return cookies;
}

UserSession* WebSocketServer::authenticate(QWebSocket* socket) const
{
    for (const auto& [name, value] : handshakeCookies(socket)) {
        if (name != QLatin1String(KorvelUserSessionIdCookie::kName))
            continue;
        QByteArray id;
        if (!KorvelUserSessionIdCookie::decode(value, &id))
            return nullptr;
        // An id without a live session falls through to the next cookie, so a stale cookie ahead
        // of a good one does not refuse the client.
        if (UserSession* session = m_server->userSessionPool()->findUserSession(id))
            return session;
    }
    return nullptr;
}

void WebSocketServer::onNewConnection()
{
    while (QWebSocket* socket = nextPendingConnection()) {
        QTcpSocket* transport = takeTransportOf(socket);
        // Destroyed after the socket's own destructor, which still uses it.
        if (transport)
            transport->setParent(socket);
        UserSession* session = authenticate(socket);
        if (!session) {
            // No WebSocketConnection exists for a refused client, so deletion and the forced abort
            // are arranged here. The timer is bound to the socket and lapses if the close finishes
            // first.
            connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated, QStringLiteral("Authentication failed"));
            QTimer::singleShot(WebSocketConnection::kCloseGraceMs, socket, &QWebSocket::abort);
            continue;
        }
        // Counted before the new stream is inserted: with 15 open the sixteenth passes, with 16
        // open the next one is over the bound.
        const bool isOverBound = streamCountOf(session) >= kMaxStreamsPerSession;
        auto* connection = new WebSocketConnection(socket, transport, session, this);
        connect(connection, &WebSocketConnection::disconnected, this, [this, connection]() {
            // The removal succeeds only once, so a repeated signal schedules no second deletion.
            // The connection is the sender of this signal, hence deleteLater.
            if (m_connections.remove(connection))
                connection->deleteLater();
        });
        m_connections.insert(connection);
        // Closed only after it is connected and listed, so that its end goes through the same
        // cleanup as that of other streams.
        if (isOverBound)
            connection->closeStream(QWebSocketProtocol::CloseCodePolicyViolated,
                                    QStringLiteral("Too many event streams of the session"));
    }
}

void WebSocketServer::onEngineEvent(const EngineEvent& event)
{
    if (m_connections.isEmpty())
        return;
    JsonEventBuilder builder(m_server->engine(), event);
    // A user's connections get the same texts; a send may end a connection meanwhile.
    QHash<qint64, QStringList> textsByUser;
    // Iterates over a copy, because a send can end a connection and change m_connections. Removed
    // connections are deleted later, so the copied pointers stay valid during the loop.
    const QList<WebSocketConnection*> connections = m_connections.values();
    for (WebSocketConnection* connection : connections) {
        const qint64 userId = connection->userId();
        if (userId == -1)
            continue;
        auto it = textsByUser.find(userId);
        // An empty result is stored too, so a user whom the event does not concern is worked out
        // once, not once per connection.
        if (it == textsByUser.end())
            it = textsByUser.insert(userId, builder.textsFor(userId));
        if (!it->isEmpty() && !m_heldEvents.hold(connection, *it))
            connection->sendTexts(*it);
    }
}

} // namespace http_request_processor_impl

#include "moc_WebSocketServer.cpp"
