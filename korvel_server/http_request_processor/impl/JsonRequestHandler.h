#pragma once

// The base of every JSON API route: turns one HTTP request into one protocol request, lets
// request processing check the permission and make the same request handler a binary client
// would get, runs it and turns its response into one JSON reply, by the handler's `reply` for the
// response class its row names (TypedReply.h). What the reply's status says
// comes from RequestOutcomeReply.h. Replies go out only while the request context lives (the
// client may have gone); one made while the storage's turn is open waits for its COMMIT in the
// processor's held replies. The handler deletes itself later in every case. Created without a
// parent by the dispatcher, once per request. A body of more than kLargestBodyParsedInTurn bytes
// (a message's text may take 43 MiB escaped: a second of parsing) is parsed by the thread pool
// before the handler starts, so the main thread serves on meanwhile. Main thread only.

#include "HeldWebOutput.h"
#include "JsonResponse.h"

#include <network_message_processor/RequestAdmission.h>

#include <http_server_core/HttpRequestContext.h>

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QObject>
#include <QPointer>

#include <functional>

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
QByteArray webClientKey(QAbstractSocket* socket);

// Charges `bytes` to the connection of `context` (nothing when it has no ledger account) as room
// for an answer under way, until its response is ready (the connection then charges the answer
// itself) or the context goes.
void holdAnswerRoom(HttpRequestContext* context, qint64 bytes);

class JsonRequestHandler : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype kLargestBodyParsedInTurn = 1048576;

    JsonRequestHandler() = default;

    void init(qint64 userId, const QByteArray& userSessionId, HttpRequestContext* context,
              NetworkMessageProcessor* networkMessageProcessor, HeldJsonReplies* heldReplies = nullptr);

    KorvelServer* korvelServer() const;
    qint64 userId() const { return m_userId; }
    const QByteArray& userSessionId() const { return m_userSessionId; }
    // Null once the client has gone.
    HttpRequestContext* context() const { return m_context; }
    HttpRequest* request() const;
    // The piece of the request path its route names (JsonRoutes.h); null when there is none.
    QString pathPiece(const QString& name) const;
    // That piece as a 64-bit id; when it is none, the request is refused as malformed
    // (refuseRequest).
    bool idFromPath(const QString& name, qint64* id);

    // Permission check (unless the user id is -1), then the factory; a critical log line when
    // either refuses.
    RequestAdmission admit(const client_server_protocol::Request& request, const QByteArray& userSessionId);
    // The handler of admit, null when refused.
    RequestHandler* tryCreateRequestHandler(const client_server_protocol::Request& request,
                                            const QByteArray& userSessionId);

    // Sends while the context lives, once, after the COMMIT of the turn's writes.
    void sendReply(const JsonResponse& reply);

    // The reply of a createRequest that gives null.
    void refuseRequest(const JsonResponse& reply) { m_requestRefusal = reply; }
    const JsonResponse& requestRefusal() const { return m_requestRefusal; }
    // The body as a JSON object; refuses a body that is not one.
    bool bodyObject(QJsonObject* object);
    // The member as text, empty when it is missing; refuses a member of another type.
    bool textMember(const QJsonObject& object, const QString& name, QString* text);

public Q_SLOTS:
    virtual void start();

protected:
    // Null when the HTTP request makes no protocol request; the reply is then the one given to
    // refuseRequest, or 400 without a text.
    virtual client_server_protocol::Request* createRequest();
    // The answer to a response the route reads nothing from, or one of another type than its row
    // names (TypedReply.h): the response's error mapped (RequestOutcomeReply.h), else an empty
    // object.
    virtual JsonResponse toHttpJsonResponse(const client_server_protocol::Response& response);

    // Runs `work`; an exception leaving it answers 500 and goes on to the event's own handling
    // (the storage rolls the event back there).
    void answeringFaults(const std::function<void()>& work);

protected Q_SLOTS:
    virtual void onResponseCreated(client_server_protocol::Response* response);

private:
    qint64 m_userId = -1;
    QByteArray m_userSessionId;
    QPointer<HttpRequestContext> m_context;
    NetworkMessageProcessor* m_networkMessageProcessor = nullptr;
    HeldJsonReplies* m_heldReplies = nullptr;
    JsonResponse m_requestRefusal = JsonResponse(400, QString());
    bool m_replied = false;
    // The body parsed by the pool, once it is.
    bool m_isBodyParsed = false;
    QJsonDocument m_bodyDocument;
    QJsonParseError m_bodyError{};
};

} // namespace http_request_processor_impl
