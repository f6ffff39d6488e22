#pragma once

// The base of every JSON API route: turns one HTTP request into one protocol request, lets
// request processing check the permission and make the same request handler a binary client
// would get, runs it and turns its response into one JSON reply. Replies go out only while the
// request context lives (the client may have gone); the handler deletes itself later in every
// case. Created without a parent by the dispatcher, once per request. Main thread only.

#include "JsonResponse.h"

#include <http_server_core/HttpRequestContext.h>

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QPointer>

class HttpRequest;
class KorvelServer;
class NetworkMessageProcessor;
class RequestHandler;

namespace client_server_protocol
{
class Request;
class Response;
}

class QAbstractSocket;

namespace http_request_processor_impl
{

// The key of an HTTP connection in the password-check queue: one queue per connection.
QByteArray webClientKey(const QAbstractSocket* socket);

class JsonRequestHandler : public QObject
{
    Q_OBJECT

public:
    JsonRequestHandler() = default;

    void init(qint64 userId, const QByteArray& userSessionId, HttpRequestContext* context,
              NetworkMessageProcessor* networkMessageProcessor);

    KorvelServer* korvelServer() const;
    qint64 userId() const { return m_userId; }
    const QByteArray& userSessionId() const { return m_userSessionId; }
    // Null once the client has gone.
    HttpRequestContext* context() const { return m_context; }
    HttpRequest* request() const;
    // The request path after "/api/v1/".
    QString relativePath() const;
    // The second "/" piece of the relative path as a 64-bit id.
    bool idFromPath(qint64* id) const;

    // Permission check (unless the user id is -1), then the factory; null and a critical log line
    // when either refuses.
    RequestHandler* tryCreateRequestHandler(const client_server_protocol::Request& request,
                                            const QByteArray& userSessionId);

    // Sends while the context lives.
    void sendReply(const JsonResponse& reply);

public Q_SLOTS:
    virtual void start();

protected:
    // Null refuses the request: 400, or the refusal set by refuseRequest.
    virtual client_server_protocol::Request* createRequest();
    void refuseRequest(const JsonResponse& refusal) { m_refusal = refusal; }
    virtual QJsonObject responseToJson(const client_server_protocol::Response& response);
    virtual JsonResponse toHttpJsonResponse(const client_server_protocol::Response& response);

protected Q_SLOTS:
    virtual void onResponseCreated(client_server_protocol::Response* response);

private:
    qint64 m_userId = -1;
    QByteArray m_userSessionId;
    QPointer<HttpRequestContext> m_context;
    NetworkMessageProcessor* m_networkMessageProcessor = nullptr;
    JsonResponse m_refusal = JsonResponse(400, QString());
};

} // namespace http_request_processor_impl
