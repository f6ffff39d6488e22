#pragma once

// The WebSocket event stream on "/api/v1/events": takes over sockets the server core already
// accepted (TLS included), performs the handshake through Qt WebSockets, accepts a client only
// with a "KorvelUserSessionId" cookie of a live session (else close 1008 "Authentication
// failed") and sends every connection the JSON events of each engine event that concern its
// user. Each engine event is turned into JSON once for all connections (JsonEventBuilder). The
// stream is one way: what clients send is ignored (and bounded, WebSocketConnection). A session
// has at most kMaxStreamsPerSession streams; one more is closed 1008 at once. Texts made while the
// storage's turn is open wait for its COMMIT (HeldWebSocketEvents) and are dropped when it fails.
// Main thread only.

#include "HeldWebOutput.h"

#include <QHash>
#include <QList>
#include <QNetworkCookie>
#include <QPointer>
#include <QSet>
#include <QWebSocketServer>

class EngineEvent;
class KorvelServer;
class QTcpSocket;
class QWebSocket;
class UserSession;

namespace http_request_processor_impl
{

class WebSocketConnection;

class WebSocketServer : public QWebSocketServer
{
    Q_OBJECT

public:
    // Far above the browser windows of one login.
    static constexpr int kMaxStreamsPerSession = 16;

    WebSocketServer(KorvelServer* server, QObject* parent);
    ~WebSocketServer() override;

    // The session of the handshake's first "KorvelUserSessionId" cookie that names a live one;
    // a cookie value that is not hex refuses at once.
    UserSession* authenticate(QWebSocket* socket) const;
    static QList<QPair<QString, QString>> handshakeCookies(QWebSocket* socket);

    int connectionCount() const { return int(m_connections.size()); }

public Q_SLOTS:
    // The socket belongs to the server from here on, and goes with its stream or when it
    // disconnects before it has one.
    void takeOver(QTcpSocket* socket);

private Q_SLOTS:
    void onNewConnection();
    void onEngineEvent(const EngineEvent& event);

private:
    // The socket taken over under the WebSocket, found by its two ends; null when gone.
    QTcpSocket* takeTransportOf(QWebSocket* socket);
    int streamCountOf(const UserSession* session) const;

    KorvelServer* m_server;
    QList<QPointer<QTcpSocket>> m_handedOver;
    QSet<WebSocketConnection*> m_connections;
    HeldWebSocketEvents m_heldEvents;
};

} // namespace http_request_processor_impl
