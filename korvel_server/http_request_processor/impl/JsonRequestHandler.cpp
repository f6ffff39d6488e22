#include "JsonRequestHandler.h"

#include <network_message_processor/NetworkMessageProcessor.h>
#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/Request.h>
#include <client_server_protocol/src/Response.h>
#include <http_server_core/HttpRequest.h>
#include <http_server_core/HttpRequestContext.h>

#include <QAbstractSocket>

#include <memory>

namespace http_request_processor_impl
{

QByteArray webClientKey(const QAbstractSocket* socket)
{
    return QByteArrayLiteral("http:") + QByteArray::number(quintptr(socket), 16);
}

void JsonRequestHandler::init(qint64 userId, const QByteArray& userSessionId, HttpRequestContext* context,
                              NetworkMessageProcessor* networkMessageProcessor)
{
    m_userId = userId;
    m_userSessionId = userSessionId;
    m_context = context;
    m_networkMessageProcessor = networkMessageProcessor;
}

KorvelServer* JsonRequestHandler::korvelServer() const
{
    return m_networkMessageProcessor ? m_networkMessageProcessor->korvelServer() : nullptr;
}

HttpRequest* JsonRequestHandler::request() const
{
    return m_context ? m_context->request() : nullptr;
}

QString JsonRequestHandler::relativePath() const
{
    const HttpRequest* httpRequest = request();
    return httpRequest ? httpRequest->path().mid(int(qstrlen("/api/v1/"))) : QString();
}

bool JsonRequestHandler::idFromPath(qint64* id) const
{
    const QStringList pieces = relativePath().split(QLatin1Char('/'));
    if (pieces.size() < 2)
        return false;
    bool ok = false;
    *id = pieces.at(1).toLongLong(&ok, 10);
    return ok;
}

void JsonRequestHandler::sendReply(const JsonResponse& reply)
{
    if (m_context)
        reply.sendTo(m_context->response());
}

void JsonRequestHandler::start()
{
    std::unique_ptr<client_server_protocol::Request> protocolRequest(createRequest());
    if (!protocolRequest) {
        sendReply(m_refusal);
        deleteLater();
        return;
    }
    RequestHandler* handler = tryCreateRequestHandler(*protocolRequest, m_userSessionId);
    if (!handler) {
        sendReply(JsonResponse::internalServerError(QStringLiteral("Cannot create RequestHandler for ")
                                                    + protocolRequest->type().name()));
        deleteLater();
        return;
    }
    connect(handler, &RequestHandler::responseCreated, this, &JsonRequestHandler::onResponseCreated,
            Qt::DirectConnection);
    if (const auto* socket = qobject_cast<const QAbstractSocket*>(request()->tcpSocket()))
        handler->setWebClient(webClientKey(socket), socket->peerAddress());
    handler->start();
}

RequestHandler* JsonRequestHandler::tryCreateRequestHandler(const client_server_protocol::Request& protocolRequest,
                                                            const QByteArray& userSessionId)
{
    if (!m_networkMessageProcessor)
        return nullptr;
    if (m_userId != -1) {
        const Permission permission = m_networkMessageProcessor->checkPermission(protocolRequest, m_userId);
        if (!permission.isGranted) {
            qCritical().noquote() << "Permission denied for" << protocolRequest.type().name() << ";"
                                  << permission.toString();
            return nullptr;
        }
    }
    RequestHandler* handler = m_userId == -1
                                  ? m_networkMessageProcessor->createRequestHandler(protocolRequest)
                                  : m_networkMessageProcessor->createRequestHandler(protocolRequest, m_userId,
                                                                                    userSessionId);
    if (!handler)
        qCritical().noquote() << "Cannot create RequestHandler for" << protocolRequest.type().name();
    return handler;
}

client_server_protocol::Request* JsonRequestHandler::createRequest()
{
    return nullptr;
}

QJsonObject JsonRequestHandler::responseToJson(const client_server_protocol::Response&)
{
    return {};
}

JsonResponse JsonRequestHandler::toHttpJsonResponse(const client_server_protocol::Response& response)
{
    return JsonResponse(responseToJson(response));
}

void JsonRequestHandler::onResponseCreated(client_server_protocol::Response* response)
{
    std::unique_ptr<client_server_protocol::Response> owned(response);
    const JsonResponse reply = toHttpJsonResponse(*owned);
    owned.reset();
    deleteLater();
    sendReply(reply);
}

} // namespace http_request_processor_impl
