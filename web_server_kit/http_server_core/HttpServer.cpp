/*
 * Creates the session pool and the request limits as its children and starts one handler for each
 * socket it is handed, relaying the handler's requests as its own signal. The two create methods
 * are virtual, so subclasses can replace what they build.
 */
#include "HttpServer.h"

#include "HttpRequestContext.h"
#include "HttpRequestLimits.h"
#include "HttpSession.h"
#include "HttpSessionPool.h"
#include "impl/ServerSocketHandler.h"

HttpServer::HttpServer(QObject* parent)
    : QObject(parent), m_sessionPool(new HttpSessionPool(this)), m_requestLimits(new HttpRequestLimits(this))
{
}

HttpSession* HttpServer::createHttpSession()
{
    return new HttpSession(nullptr);
}

HttpRequestContext* HttpServer::createHttpRequestContext(HttpRequest* request)
{
    return new HttpRequestContext(this, request);
}

void HttpServer::handleIncomingConnection(QTcpSocket* socket)
{
    auto* handler = new http_server_core_impl::ServerSocketHandler(socket, this);
    connect(handler, &http_server_core_impl::ServerSocketHandler::httpRequest, this, &HttpServer::httpRequest);
}

#include "moc_HttpServer.cpp"
