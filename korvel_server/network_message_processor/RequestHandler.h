#pragma once

// The base of every request handler: one short-lived object per request, made by a factory for
// exactly one request type, holding its own copy of the request and who asked (the connection it
// came on, empty for the web layer; the user session and user, empty and -1 for session-less
// requests). A synchronous handler overrides handle(); an asynchronous one overrides start() and
// later calls finalize(). Either way it reports once and then deletes itself (deleteLater).
//
// The response it emits is a heap object whose ownership passes to the receiver of
// responseCreated. Main thread only: work done elsewhere comes back through a queued call of
// finalize (a slot, so reachable by name) or of another slot of the handler.

#include <QByteArray>
#include <QHostAddress>
#include <QObject>
#include <QPointer>

class KorvelServer;
class TcpConnection;
class UserSession;

namespace client_server_protocol
{
class Response;
class ResponseError;
}

class RequestHandler : public QObject
{
    Q_OBJECT

public:
    RequestHandler();
    ~RequestHandler() override;

    // Called by the factories right after construction, before start().
    void init(qint64 userId, KorvelServer* korvelServer, const QByteArray& connectionId, const QByteArray& userSessionId);

    // Base: handle(), emits its response if there is one, then deletes itself later.
    virtual void start();
    // start(); a StorageException leaving it answers the request with its fault (answerFault)
    // before it goes on to the event's own handling, where the storage rolls the event back.
    void run();
    // Answers the request, unless it was answered, with its error answer (ServerError with
    // CommitGate's event text), or a ServerErrorEvent to its connection where it has none.
    void answerFault();
    // The response to the held request, owned by the caller; base: none.
    virtual client_server_protocol::Response* handle();

    qint64 userId() const { return m_userId; }
    KorvelServer* korvelServer() const { return m_korvelServer; }
    const QByteArray& connectionId() const { return m_connectionId; }
    const QByteArray& userSessionId() const { return m_userSessionId; }

    // Looked up afresh on each call: null when the id is empty or the session (connection) has
    // gone meanwhile.
    UserSession* userSession() const;
    TcpConnection* tcpConnection() const;

    // Where a request of the web layer comes from (its HTTP connection, as a key, and the peer's
    // address, and the connection itself, null once it has gone); empty for the binary channel,
    // whose connection tells.
    void setWebClient(const QByteArray& key, const QHostAddress& address, QObject* connection);
    const QByteArray& webClientKey() const { return m_webClientKey; }
    const QHostAddress& webClientAddress() const { return m_webClientAddress; }
    QObject* webClientConnection() const { return m_webClientConnection; }

Q_SIGNALS:
    void responseCreated(client_server_protocol::Response* response);

protected:
    // The request's error answer, owned by the caller; null where the request has none.
    virtual client_server_protocol::Response* errorResponse(const client_server_protocol::ResponseError& error) const;

protected Q_SLOTS:
    // Emits a non-null response (a null one sends nothing) and deletes the handler later.
    void finalize(client_server_protocol::Response* response);

private:
    QByteArray m_connectionId;
    QByteArray m_userSessionId;
    qint64 m_userId = 0;
    KorvelServer* m_korvelServer = nullptr;
    QByteArray m_webClientKey;
    QHostAddress m_webClientAddress;
    bool m_isFinalized = false;
    QPointer<QObject> m_webClientConnection;
};
