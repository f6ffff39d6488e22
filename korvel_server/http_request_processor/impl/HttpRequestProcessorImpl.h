#pragma once

// The web layer: every request first gets the access-control and cache headers (and loses any
// "Set-Cookie"); OPTIONS is answered at once; paths under "/api/v" go to the API dispatcher
// (the routes whose row needs no credentials, then authentication, then the other routes),
// everything else to static content or the 404 of a missing resource. A request with a body to
// any other API path is authenticated from its headers before the body is read (refused: the
// authenticator's answer, and the body is never read); only such requests may send multipart
// bodies, which go to temporary files. Cookie-authenticated writes and event stream upgrades from
// a foreign Origin are refused with 403. An authenticated request starts only while its client's
// account has room left for an answer, and is held back (its connection's idle time-out running)
// until it has. Main thread only.

#include "HeldWebOutput.h"
#include "UserAuthenticator.h"

#include <http_server_core/HttpRequestLimits.h>

#include <http_request_processor/HttpRequestProcessor.h>

#include <QString>

class HttpRequestContext;
class HttpServer;

namespace http_request_processor_impl
{

class SocketTypeDetector;
class WebSocketServer;

class HttpRequestProcessorImpl : public HttpRequestProcessor
{
    Q_OBJECT

public:
    HttpRequestProcessorImpl(KorvelServer* server, NetworkMessageProcessor* networkMessageProcessor,
                             const QString& webRootDir, QObject* parent);

    void handleTcpSocket(QTcpSocket* socket) override;
    void setBodyBounds(const WebBodyBounds& bounds) override;

    HttpServer* httpServer() const { return m_httpServer; }
    WebSocketServer* webSocketServer() const { return m_webSocketServer; }

private:
    void onHttpRequestContext(HttpRequestContext* context);
    void processApiRequest(HttpRequestContext* context);
    void dispatch(HttpRequestContext* context, const UserAuthResult& result);
    // Until its client's account has room for its answer; then it is dispatched afresh.
    void holdBack(HttpRequestContext* context);
    // Before the body of `head` is read (HttpRequestLimits::AdmissionCheck).
    void admitBody(const HttpRequest* head, std::function<void(const HttpRequestLimits::Admission&)> decide);

    NetworkMessageProcessor* m_networkMessageProcessor;
    QString m_webRootDir;
    HttpServer* m_httpServer;
    UserAuthenticator* m_userAuthenticator;
    WebSocketServer* m_webSocketServer;
    SocketTypeDetector* m_socketTypeDetector;
    HeldJsonReplies m_heldReplies;
};

} // namespace http_request_processor_impl
