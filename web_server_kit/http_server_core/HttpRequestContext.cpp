/*
 * Ties one request and its new response under a single QObject parent, so that deleting the
 * context deletes both, and passes the response's ready signal on as its own.
 */
#include "HttpRequestContext.h"

#include "HttpRequest.h"
#include "HttpResponse.h"
#include "HttpServer.h"

HttpRequestContext::HttpRequestContext(HttpServer* server, HttpRequest* request)
    : QObject(server), m_server(server), m_request(request), m_response(new HttpResponse(this))
{
    m_request->setParent(this);
    connect(m_response, &HttpResponse::responseReady, this, &HttpRequestContext::responseReady);
}

void HttpRequestContext::setHeldBack(bool heldBack)
{
    if (m_heldBack == heldBack)
        return;
    m_heldBack = heldBack;
    emit heldBackChanged();
}

#include "moc_HttpRequestContext.cpp"
