#include "HttpRequestProcessorImpl.h"

#include "ApiRoute.h"
#include "JsonRequestHandler.h"
#include "JsonRoutes.h"
#include "SocketTypeDetector.h"
#include "StaticContent.h"
#include "UserAuthenticator.h"
#include "WebSocketServer.h"

#include <http_server_core/HttpRequest.h>
#include <http_server_core/HttpRequestContext.h>
#include <http_server_core/HttpRequestLimits.h>
#include <http_server_core/HttpResponse.h>
#include <http_server_core/HttpServer.h>
#include <korvel_server_core/KorvelServer.h>

#include <QPointer>
#include <QTcpSocket>

#include <algorithm>

namespace http_request_processor_impl
{
namespace
{

struct RouteRow
{
    ApiRoute route;
    JsonRequestHandler* (*create)();
};

// The rows of JsonRoutes.h that need credentials, in the order they are tried after login.
const QList<RouteRow>& routeTable()
{
    static const QList<RouteRow> table = [] {
        QList<RouteRow> rows;
        for (const JsonRoute& route : jsonRoutes()) {
            if (route.needsAuthentication)
                rows.append({ApiRoute(route.method, jsonRoutePattern(route)), route.create});
        }
        return rows;
    }();
    return table;
}

// The one row that needs none.
const JsonRoute& loginRow()
{
    static const JsonRoute& row = *std::find_if(jsonRoutes().cbegin(), jsonRoutes().cend(),
                                                [](const JsonRoute& route) { return !route.needsAuthentication; });
    return row;
}

const ApiRoute& loginRoute()
{
    static const ApiRoute route(loginRow().method, jsonRoutePattern(loginRow()));
    return route;
}

qint64 bodyLimitOf(HttpRequestMethod method, const QString& path, const HttpHeaders&)
{
    return jsonBodyLimit(method, path);
}

} // namespace

HttpRequestProcessorImpl::HttpRequestProcessorImpl(KorvelServer* server, NetworkMessageProcessor* networkMessageProcessor,
                                                   const QString& webRootDir, QObject* parent)
    : HttpRequestProcessor(parent)
    , m_networkMessageProcessor(networkMessageProcessor)
    , m_webRootDir(webRootDir)
    , m_httpServer(new HttpServer(this))
    , m_userAuthenticator(new UserAuthenticator(server, this))
    , m_webSocketServer(new WebSocketServer(server, this))
    , m_socketTypeDetector(new SocketTypeDetector(QStringLiteral("/api/v1/events"), this))
    , m_heldReplies(this, &releaseHeldJsonReply)
{
    m_heldReplies.setGate(server->commitGate());
    qRegisterMetaType<JsonResponse>();
    m_httpServer->requestLimits()->setBodyLimit(bodyLimitOf);
    m_httpServer->requestLimits()->setMaxBodyBytesInMemory(kMaxBodyBytesInMemory);
    m_httpServer->requestLimits()->setRefusalWriter([](HttpResponse* response, int statusCode, const QString& text) {
        response->setContentType(QStringLiteral("application/json"));
        JsonResponse(statusCode, text).sendTo(response);
    });
    connect(m_httpServer, &HttpServer::httpRequest, this, &HttpRequestProcessorImpl::onHttpRequestContext);
    connect(m_socketTypeDetector, &SocketTypeDetector::newTcpSocketConnection, m_httpServer,
            &HttpServer::handleIncomingConnection);
    connect(m_socketTypeDetector, &SocketTypeDetector::newWebSocketConnection, m_webSocketServer,
            &WebSocketServer::takeOver);
}

void HttpRequestProcessorImpl::handleTcpSocket(QTcpSocket* socket)
{
    // The response writer sends the header block and the body as separate TLS records: with
    // Nagle's algorithm the body would wait for the peer's delayed ACK of the header.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_socketTypeDetector->detect(socket);
}

void HttpRequestProcessorImpl::onHttpRequestContext(HttpRequestContext* context)
{
    HttpHeaders& headers = context->response()->headers();
    headers.setHeader(QStringLiteral("Access-Control-Allow-Headers"),
                      QStringLiteral("Authorization, Origin, X-Requested-With, Content-Type, Accept, X-Filter"));
    headers.setHeader(QStringLiteral("Access-Control-Allow-Methods"), QStringLiteral("HEAD, GET, OPTIONS, POST, PUT, DELETE"));
    headers.setHeader(QStringLiteral("Cache-Control"), QStringLiteral("private, max-age=0, s-maxage=0, no-cache, no-store"));
    headers.removeHeader(QStringLiteral("Set-Cookie"));
    const HttpRequest* request = context->request();
    if (request->method() == HttpRequestMethod::Options) {
        context->response()->send(QByteArray());
        return;
    }
    if (request->path().startsWith(QLatin1String("/api/v"))) {
        processApiRequest(context);
        return;
    }
    if (!serveStaticContent(context, m_webRootDir))
        sendResourceNotFound(context, request->path());
}

void HttpRequestProcessorImpl::processApiRequest(HttpRequestContext* context)
{
    context->response()->setContentType(QStringLiteral("application/json"));
    if (loginRoute().matches(context->request())) {
        JsonRequestHandler* handler = loginRow().create();
        handler->init(-1, QByteArray(), context, m_networkMessageProcessor, &m_heldReplies);
        handler->start();
        return;
    }
    QPointer<HttpRequestContext> guarded(context);
    m_userAuthenticator->authenticate(context->request(), [this, guarded](const UserAuthResult& result) {
        // The client may have gone while a Basic password was being checked.
        if (!guarded)
            return;
        if (!result.isAuthenticated()) {
            result.sendTo(guarded->response());
            return;
        }
        for (const RouteRow& row : routeTable()) {
            if (!row.route.matches(guarded->request()))
                continue;
            JsonRequestHandler* handler = row.create();
            handler->init(result.user().userId(), result.userSessionId(), guarded, m_networkMessageProcessor,
                          &m_heldReplies);
            handler->start();
            return;
        }
        JsonResponse::badRequest(QStringLiteral("Wrong request path")).sendTo(guarded->response());
    });
}

} // namespace http_request_processor_impl
