/*
 * Carries one HTTP request from its body to a single JSON reply. `start` may first send a large
 * body through the thread pool and then enters itself again; after that `createRequest` builds the
 * protocol request, `admit` checks it, and the admitted handler answers into `onResponseCreated`.
 * Refusals, answers and faults all meet in `sendReply`, where `m_replied` lets just the first one
 * through. `init` has to come before `start`, because the context, the user id and the processor
 * are read from there on.
 */
#include "JsonRequestHandler.h"

#include "RequestOutcomeReply.h"

#include <network_message_processor/NetworkMessageProcessor.h>
#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/Request.h>
#include <client_server_protocol/src/Response.h>
#include <http_server_core/HttpRequest.h>
#include <http_server_core/HttpRequestContext.h>

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QJsonValue>

#include <qtaux_network/ConnectionAccount.h>

#include <QAbstractSocket>
#include <QThreadPool>

#include <memory>

namespace http_request_processor_impl
{

// The id is kept as a dynamic property of the socket, so it lives exactly as long as the
// connection. The first socket seen gets "http:1" and keeps it for its later requests; the next
// socket gets "http:2".
QByteArray webClientKey(QAbstractSocket* socket)
{
    // An id of the connection's own: a socket's address is reused by the next one.
    static const char* const kProperty = "korvelWebClientId";
    static quint64 s_lastId = 0;
    QVariant id = socket->property(kProperty);
    if (!id.isValid()) {
        id = QVariant::fromValue(++s_lastId);
        socket->setProperty(kProperty, id);
    }
    return QByteArrayLiteral("http:") + QByteArray::number(id.toULongLong());
}

void holdAnswerRoom(HttpRequestContext* context, qint64 bytes)
{
    ConnectionAccount* account = context ? ConnectionAccount::of(context->request()->tcpSocket()) : nullptr;
    if (!account || bytes <= 0)
        return;
    account->add(ConnectionAccount::Holder::Answers, bytes);
    // Both connections below copy the lambda, so the flag has to be shared between the copies.
    // With 1000 bytes held, `responseReady` takes 1000 off, and `destroyed`, which follows later,
    // finds the flag set and takes off nothing.
    auto released = std::make_shared<bool>(false);
    const auto release = [account, bytes, released] {
        if (*released)
            return;
        *released = true;
        account->add(ConnectionAccount::Holder::Answers, -bytes);
    };
    // With `account` as the receiver, Qt drops both connections when the account is destroyed, so
    // the raw pointer in the lambda is not used after that.
    QObject::connect(context, &HttpRequestContext::responseReady, account, release);
    QObject::connect(context, &QObject::destroyed, account, release);
}

void JsonRequestHandler::init(qint64 userId, const QByteArray& userSessionId, HttpRequestContext* context,
                              NetworkMessageProcessor* networkMessageProcessor, HeldJsonReplies* heldReplies)
{
    m_userId = userId;
    m_userSessionId = userSessionId;
    // Held through a QPointer, so it turns null by itself when the context is destroyed. The
    // processor and the held replies are plain pointers and have to outlive this handler.
    m_context = context;
    m_networkMessageProcessor = networkMessageProcessor;
    m_heldReplies = heldReplies;
}

KorvelServer* JsonRequestHandler::korvelServer() const
{
    return m_networkMessageProcessor ? m_networkMessageProcessor->korvelServer() : nullptr;
}

HttpRequest* JsonRequestHandler::request() const
{
    return m_context ? m_context->request() : nullptr;
}

QString JsonRequestHandler::pathPiece(const QString& name) const
{
    const HttpRequest* httpRequest = request();
    return httpRequest ? matchJsonRoute(httpRequest).pieces.value(name) : QString();
}

// `*id` is written even on failure: a piece such as "12a" leaves 0 there, so the return value has
// to be checked before the id is used. A sign is accepted, so "-5" passes as -5.
bool JsonRequestHandler::idFromPath(const QString& name, qint64* id)
{
    const QString piece = pathPiece(name);
    bool ok = false;
    *id = piece.toLongLong(&ok, 10);
    if (!ok)
        refuseRequest(JsonResponse::badRequest(QStringLiteral("The id in the request path is not a 64-bit number: ") + piece));
    return ok;
}

bool JsonRequestHandler::bodyObject(QJsonObject* object)
{
    const HttpRequest* httpRequest = request();
    // The pool's error is the starting value, and a parse made here overwrites the local copy
    // only. Without a request an empty body is parsed, which fails and is refused like malformed
    // JSON.
    QJsonParseError error = m_bodyError;
    const QJsonDocument document = m_isBodyParsed ? m_bodyDocument
                                                  : QJsonDocument::fromJson(httpRequest ? httpRequest->messageBody()
                                                                                        : QByteArray(),
                                                                            &error);
    // A null document means that parsing failed, so the parser's error is worth showing. Valid
    // JSON of another shape, such as [1], passes this check and is refused by the next one.
    if (document.isNull()) {
        refuseRequest(JsonResponse::fromJsonParseError(error));
        return false;
    }
    if (!document.isObject()) {
        refuseRequest(JsonResponse::badRequest(QStringLiteral("The request body must be a JSON object")));
        return false;
    }
    *object = document.object();
    return true;
}

bool JsonRequestHandler::textMember(const QJsonObject& object, const QString& name, QString* text)
{
    const QJsonValue value = object.value(name);
    // A missing member is undefined and ends as an empty text, but an explicit JSON null is
    // neither undefined nor a string and is refused. On refusal `*text` keeps its old value.
    if (!value.isUndefined() && !value.isString()) {
        refuseRequest(JsonResponse::badRequest(QStringLiteral("The member \"%1\" must be a text").arg(name)));
        return false;
    }
    *text = value.toString();
    return true;
}

void JsonRequestHandler::sendReply(const JsonResponse& reply)
{
    // One answer per request, even when a fault comes after it; one made while the storage's turn
    // is open waits for its COMMIT.
    if (!m_context || m_replied)
        return;
    // Set before the reply is held or written: if either throws, `answeringFaults` calls
    // `sendReply` again, and that second reply must not follow a first one already begun.
    m_replied = true;
    // A refusal tells of no write: it goes at once.
    if (reply.isOk() && m_heldReplies && m_heldReplies->hold(m_context, reply))
        return;
    reply.sendTo(m_context->response());
}

void JsonRequestHandler::answeringFaults(const std::function<void()>& work)
{
    try {
        work();
    } catch (...) {
        sendReply(serverFaultReply());
        // `work` may already have asked for the deletion; Qt allows `deleteLater` to be called
        // more than once.
        deleteLater();
        throw;
    }
}

void JsonRequestHandler::start()
{
    const HttpRequest* httpRequest = request();
    // A body of exactly 1048576 bytes is still parsed in turn; one byte more goes to the pool.
    // `m_isBodyParsed` keeps the second pass from going to the pool again.
    if (!m_isBodyParsed && httpRequest && httpRequest->messageBody().size() > kLargestBodyParsedInTurn) {
        QPointer<JsonRequestHandler> self(this);
        // The lambda owns this copy, so the bytes stay valid for the pool thread even if the
        // request is destroyed meanwhile.
        const QByteArray body = httpRequest->messageBody();
        QThreadPool::globalInstance()->start([self, body]() {
            QJsonParseError error{};
            const QJsonDocument document = QJsonDocument::fromJson(body, &error);
            // Posted to the application object because the handler may be gone by now and could
            // not serve as the receiver. `self` is tested only back on the main thread, where the
            // handler is deleted, so it cannot vanish between the test and its use.
            QMetaObject::invokeMethod(QCoreApplication::instance(), [self, document, error]() {
                if (!self)
                    return;
                self->m_isBodyParsed = true;
                self->m_bodyDocument = document;
                self->m_bodyError = error;
                self->start();
            }, Qt::QueuedConnection);
        });
        return;
    }
    answeringFaults([this] {
        std::unique_ptr<client_server_protocol::Request> protocolRequest(createRequest());
        if (!protocolRequest) {
            sendReply(m_requestRefusal);
            deleteLater();
            return;
        }
        const RequestAdmission admission = admit(*protocolRequest, m_userSessionId);
        if (!admission.isAdmitted()) {
            sendReply(replyToRefusal(admission));
            deleteLater();
            return;
        }
        // Has to precede `admission.start`, since the handler may run right through to its answer
        // inside that call.
        if (auto* socket = qobject_cast<QAbstractSocket*>(request() ? request()->tcpSocket() : nullptr))
            admission.handler->setWebClient(webClientKey(socket), socket->peerAddress(), socket);
        // Through the direct connection `onResponseCreated` can run before this call returns.
        // `this` is still valid then, because that slot only schedules the deletion.
        admission.start(this, &JsonRequestHandler::onResponseCreated, Qt::DirectConnection);
    });
}

RequestAdmission JsonRequestHandler::admit(const client_server_protocol::Request& protocolRequest,
                                           const QByteArray& userSessionId)
{
    RequestAdmission admission;
    if (m_networkMessageProcessor)
        admission = m_networkMessageProcessor->admitRequest(protocolRequest, m_userId, userSessionId);
    // Without a default label, a compiler that checks switches over enums can point out a verdict
    // added later.
    switch (admission.verdict) {
    case RequestAdmission::Admitted:
        break;
    case RequestAdmission::Denied:
        qCritical().noquote() << "Permission denied for" << protocolRequest.type().name() << ";"
                              << admission.permission.toString();
        break;
    case RequestAdmission::NotFound:
        // A client asked for what is not there (a 404): nothing for an administrator to act on.
        qInfo().noquote() << "Not found for" << protocolRequest.type().name() << ";"
                          << admission.permission.denialReason;
        break;
    // These three share one log line, so a caller that needs to tell them apart has to read the
    // verdict of the returned admission.
    case RequestAdmission::Unhandled:
    case RequestAdmission::NoSession:
    case RequestAdmission::Relayed:
        qCritical().noquote() << "Cannot create RequestHandler for" << protocolRequest.type().name();
        break;
    }
    return admission;
}

RequestHandler* JsonRequestHandler::tryCreateRequestHandler(const client_server_protocol::Request& protocolRequest,
                                                            const QByteArray& userSessionId)
{
    return admit(protocolRequest, userSessionId).handler;
}

// A route that overrides neither this nor `start` therefore answers each request with the stored
// refusal.
client_server_protocol::Request* JsonRequestHandler::createRequest()
{
    return nullptr;
}

JsonResponse JsonRequestHandler::toHttpJsonResponse(const client_server_protocol::Response& response)
{
    return replyToResponse(response, [] { return QJsonObject(); });
}

void JsonRequestHandler::onResponseCreated(client_server_protocol::Response* response)
{
    // Owned outside the lambda, so the response is freed even when building the reply throws.
    std::unique_ptr<client_server_protocol::Response> owned(response);
    answeringFaults([this, &owned] {
        const JsonResponse reply = toHttpJsonResponse(*owned);
        // The response goes before the reply is sent, and a held reply is written later still, so
        // a reply must not refer to data inside the response.
        owned.reset();
        deleteLater();
        sendReply(reply);
    });
}

} // namespace http_request_processor_impl

#include "moc_JsonRequestHandler.cpp"
