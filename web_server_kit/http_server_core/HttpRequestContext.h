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

signals:
    // Relayed from the response: it is complete and may be written.
    void responseReady();

private:
    HttpServer* m_server;
    HttpRequest* m_request;
    HttpResponse* m_response;
};
