#pragma once

// One request/response exchange: the request read, the response being built for it and the
// server that produced it. The receiver of `HttpServer::httpRequest` never deletes it; the
// connection and then its writer own it. Main thread only.

#include <QObject>

class HttpRequest;
class HttpResponse;
class HttpServer;

class HttpRequestContext : public QObject
{
    Q_OBJECT
public:
    HttpRequestContext(HttpServer* server, HttpRequest* request);

    HttpServer* server() const { return m_server; }
    HttpRequest* request() const { return m_request; }
    HttpResponse* response() const { return m_response; }

    // The web layer holds the request back, not yet handled, while what its client already makes
    // the server hold leaves no room for its answer. Its connection counts that as idleness: a
    // client that does not take what it holds is cut off after the idle time-out.
    void setHeldBack(bool heldBack);
    bool isHeldBack() const { return m_heldBack; }

signals:
    // Relayed from the response: it is complete and may be written.
    void responseReady();
    void heldBackChanged();

private:
    HttpServer* m_server;
    HttpRequest* m_request;
    HttpResponse* m_response;
    bool m_heldBack = false;
};
