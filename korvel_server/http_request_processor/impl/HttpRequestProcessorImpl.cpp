#include "HttpRequestProcessorImpl.h"

#include "JsonRequestHandler.h"
#include "JsonRoutes.h"
#include "SocketTypeDetector.h"
#include "StaticContent.h"
#include "TextMessageJsonRequestHandlers.h"
#include "ForeignOrigin.h"
#include "UserAuthenticator.h"
#include "WebSocketServer.h"

#include <http_server_core/HttpRequest.h>
#include <http_server_core/HttpRequestContext.h>
#include <http_server_core/HttpRequestLimits.h>
#include <http_server_core/HttpResponse.h>
#include <http_server_core/HttpServer.h>
#include <korvel_server_core/KorvelServer.h>
#include <qtaux_network/ConnectionAccount.h>

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

namespace http_request_processor_impl
{
namespace
{

// A route of the table that anyone may call (JsonRoutes.h); null for any other request.
const JsonRoute* routeWithoutCredentials(const HttpRequest* request)
{
    const JsonRoute* route = matchJsonRoute(request).route;
    return route && !route->needsAuthentication ? route : nullptr;
}

// A page has no use for a body: one sent there, without credentials, is kept small enough not to
// take the room in memory that the JSON API's bodies share.
qint64 bodyLimitOf(HttpRequestMethod method, const QString& path, const HttpHeaders&)
{
    return path.startsWith(QLatin1String("/api/v1/")) ? jsonBodyLimit(method, path) : HttpRequestLimits::kSmallBodySize;
}

void setEntryHeaders(HttpHeaders& headers)
{
    headers.setHeader(QStringLiteral("Access-Control-Allow-Headers"),
                      QStringLiteral("Authorization, Origin, X-Requested-With, Content-Type, Accept, X-Filter"));
    headers.setHeader(QStringLiteral("Access-Control-Allow-Methods"), QStringLiteral("HEAD, GET, OPTIONS, POST, PUT, DELETE"));
    headers.setHeader(QStringLiteral("Cache-Control"), QStringLiteral("private, max-age=0, s-maxage=0, no-cache, no-store"));
    headers.removeHeader(QStringLiteral("Set-Cookie"));
}

// A write that only the session cookie authenticates, sent by a page of another site.
bool isForeignCookieWrite(const HttpRequest* request)
{
    const HttpRequestMethod method = request->method();
    const HttpHeaders& headers = request->headers();
    return method != HttpRequestMethod::Get && method != HttpRequestMethod::Head
           && method != HttpRequestMethod::Options && headers.header(QStringLiteral("Authorization")).isEmpty()
           && isForeignOrigin(headers.header(QStringLiteral("Origin")), headers.header(QStringLiteral("Host")));
}

const QString& foreignOriginText()
{
    static const QString text = QStringLiteral("Requests authenticated by the session cookie are not accepted from "
                                               "another site's page");
    return text;
}

// Room that an answer may need before its size is known. A request starts only while its
// client's account (and connection, address, the server) has that room left, and holds it until
// its answer is ready and charged as itself: so one account's connections make their large
// answers one after another, each when the one before has left or gone.
// A body in memory is charged already and goes with the request: it counts as part of that room.
qint64 answerRoomOf(const HttpRequestContext* context, const ConnectionAccount& account)
{
    return qMax<qint64>(0, account.bounds().account / 4 - context->request()->messageBody().size());
}

// How often a request held back for want of room looks again: the ledger tells no one when
// other connections of the account drain.
constexpr int kHeldBackRecheckMs = 100;

bool reserveAnswerRoom(HttpRequestContext* context, ConnectionAccount* account)
{
    const qint64 room = answerRoomOf(context, *account);
    if (account->wouldExceed(room))
        return false;
    holdAnswerRoom(context, room);
    return true;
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
    , m_heldReplies(this, &releaseHeldJsonReply, &rollBackHeldJsonReply)
{
    m_heldReplies.setGate(server->commitGate());
    qRegisterMetaType<JsonResponse>();
    HttpRequestLimits* limits = m_httpServer->requestLimits();
    limits->setBodyLimit(bodyLimitOf);
    setBodyBounds(WebBodyBounds());
    limits->setRefusalWriter([](HttpResponse* response, int statusCode, const QString& text) {
        setEntryHeaders(response->headers());
        response->setContentType(QStringLiteral("application/json"));
        JsonResponse(statusCode, text).sendTo(response);
    });
    limits->setAdmissionCheck([this](const HttpRequest* head, std::function<void(const HttpRequestLimits::Admission&)> decide) {
        admitBody(head, std::move(decide));
    });
    connect(m_httpServer, &HttpServer::httpRequest, this, &HttpRequestProcessorImpl::onHttpRequestContext);
    connect(m_socketTypeDetector, &SocketTypeDetector::newTcpSocketConnection, m_httpServer,
            &HttpServer::handleIncomingConnection);
    connect(m_socketTypeDetector, &SocketTypeDetector::newWebSocketConnection, m_webSocketServer,
            &WebSocketServer::takeOver);
}

void HttpRequestProcessorImpl::setBodyBounds(const WebBodyBounds& bounds)
{
    HttpRequestLimits* limits = m_httpServer->requestLimits();
    limits->setMaxBodyBytesInMemory(bounds.memoryBytes);
    limits->setMaxBodyBytesInMemoryPerClient(bounds.memoryBytesPerAddress);
    limits->setBodyGracePeriod(std::chrono::seconds(bounds.slowBodyGraceSeconds));
    limits->setMinBodyBytesPerSecond(bounds.slowBodyMinBytesPerSecond);
    limits->spillLedger()->setMaxBytes(bounds.uploadBytes);
    limits->spillLedger()->setMaxBytesPerClient(bounds.uploadBytesPerAddress);
    limits->spillLedger()->setReserve(bounds.uploadReserveBytes, int(qMin<qint64>(bounds.uploadReservePercent, 100)));
    limits->setMaxMultipartParts(bounds.uploadParts);
    m_httpServer->setIdleTimeout(std::chrono::seconds(bounds.idleTimeoutSeconds));
}

void HttpRequestProcessorImpl::admitBody(const HttpRequest* head,
                                         std::function<void(const HttpRequestLimits::Admission&)> decide)
{
    // Static content and the routes anyone may call need no credentials; their bodies are small
    // and never go to disk.
    if (head->method() == HttpRequestMethod::Options || !head->path().startsWith(QLatin1String("/api/v"))
        || routeWithoutCredentials(head)) {
        decide({0, QString(), false, QVariant()});
        return;
    }
    const bool isForeignWrite = isForeignCookieWrite(head);
    // A Basic password is not checked twice; a session or token is looked at again once the body
    // is in, as the session may have ended meanwhile.
    const bool isBasic = head->headers()
                             .header(QStringLiteral("Authorization"))
                             .trimmed()
                             .startsWith(QLatin1String("Basic"), Qt::CaseInsensitive);
    m_userAuthenticator->authenticate(head, [decide = std::move(decide), isForeignWrite, isBasic](const UserAuthResult& result) {
        if (!result.isAuthenticated())
            decide({UserAuthResult::toHttpResponseStatusCode(result.errorCode()), result.errorText(), false, QVariant()});
        else if (isForeignWrite)
            decide({403, foreignOriginText(), false, QVariant()});
        else
            decide({0, QString(), true, isBasic ? QVariant::fromValue(result) : QVariant()});
    });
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
    setEntryHeaders(context->response()->headers());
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
    if (const JsonRoute* route = routeWithoutCredentials(context->request())) {
        JsonRequestHandler* handler = route->create();
        handler->init(-1, QByteArray(), context, m_networkMessageProcessor, &m_heldReplies);
        handler->start();
        return;
    }
    // Authenticated by a Basic password before its body was read.
    const QVariant admitted = context->request()->admission();
    if (admitted.canConvert<UserAuthResult>()) {
        dispatch(context, admitted.value<UserAuthResult>());
        return;
    }
    QPointer<HttpRequestContext> guarded(context);
    m_userAuthenticator->authenticate(context->request(), [this, guarded](const UserAuthResult& result) {
        // The client may have gone while a Basic password was being checked.
        if (guarded)
            dispatch(guarded, result);
    });
}

void HttpRequestProcessorImpl::dispatch(HttpRequestContext* context, const UserAuthResult& result)
{
    if (!result.isAuthenticated()) {
        result.sendTo(context->response());
        return;
    }
    // From now on what the connection holds counts to the user's account too.
    ConnectionAccount* account = ConnectionAccount::of(context->request()->tcpSocket());
    if (account)
        account->setUserId(result.user().userId());
    if (isForeignCookieWrite(context->request())) {
        JsonResponse(403, foreignOriginText()).sendTo(context->response());
        return;
    }
    if (account && !reserveAnswerRoom(context, account)) {
        holdBack(context);
        return;
    }
    if (const JsonRoute* route = matchJsonRoute(context->request()).route) {
        JsonRequestHandler* handler = route->create();
        handler->init(result.user().userId(), result.userSessionId(), context, m_networkMessageProcessor,
                      &m_heldReplies);
        handler->start();
        return;
    }
    JsonResponse::badRequest(QStringLiteral("Wrong request path")).sendTo(context->response());
}

void HttpRequestProcessorImpl::holdBack(HttpRequestContext* context)
{
    context->setHeldBack(true);
    auto* recheck = new QTimer(context);
    QPointer<HttpRequestContext> guarded(context);
    // The socket goes before its connection's contexts (they go with its handler, a turn of the
    // loop later): a recheck in between must not reach it.
    QPointer<QIODevice> socket(context->request()->tcpSocket());
    connect(recheck, &QTimer::timeout, this, [this, recheck, guarded, socket] {
        if (!guarded || !socket) {
            recheck->stop();
            return;
        }
        ConnectionAccount* account = ConnectionAccount::of(socket);
        if (account && account->wouldExceed(answerRoomOf(guarded, *account)))
            return;
        recheck->stop();
        recheck->deleteLater();
        guarded->setHeldBack(false);
        // Authenticated afresh: the session may have ended meanwhile.
        processApiRequest(guarded);
    });
    recheck->start(kHeldBackRecheckMs);
}

} // namespace http_request_processor_impl

#include "moc_HttpRequestProcessorImpl.cpp"
