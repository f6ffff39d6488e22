#pragma once

// Front of the HTTP/1.1 server library. It listens on nothing itself: it is handed accepted,
// connected sockets (plain or TLS), serves each on its own connection handler and reports every
// request read as an `HttpRequestContext`. It must outlive every connection it serves.
// Main thread only.

#include <QObject>

#include <chrono>

class HttpRequest;
class HttpRequestContext;
class HttpRequestLimits;
class HttpSession;
class HttpSessionPool;
class QTcpSocket;

class HttpServer : public QObject
{
    Q_OBJECT
public:
    explicit HttpServer(QObject* parent = nullptr);

    // A new session without a parent; the caller owns it.
    virtual HttpSession* createHttpSession();
    // Called once for every request read; a subclass may return its own context type.
    virtual HttpRequestContext* createHttpRequestContext(HttpRequest* request);

    HttpSessionPool* sessionPool() const { return m_sessionPool; }
    // The body limits of every connection it serves (see HttpRequestLimits).
    HttpRequestLimits* requestLimits() const { return m_requestLimits; }

    // A kept-alive connection with no request under way and no response pending is closed after
    // the idle time-out. A started request is dropped like a malformed one when its request line
    // and headers are not complete within the read time-out of its first byte, or when its body
    // stalls for that long. They apply to connections handed over afterwards.
    std::chrono::milliseconds idleTimeout() const { return m_idleTimeout; }
    void setIdleTimeout(std::chrono::milliseconds timeout) { m_idleTimeout = timeout; }
    std::chrono::milliseconds readTimeout() const { return m_readTimeout; }
    void setReadTimeout(std::chrono::milliseconds timeout) { m_readTimeout = timeout; }
    // After answering a refused request the connection drops what still arrives for this long
    // before it closes, so that a client still sending its body reads the answer rather than a
    // reset; a client that closes first ends it sooner.
    std::chrono::milliseconds refusalLinger() const { return m_refusalLinger; }
    void setRefusalLinger(std::chrono::milliseconds linger) { m_refusalLinger = linger; }

signals:
    void httpRequest(HttpRequestContext* context);

public slots:
    void handleIncomingConnection(QTcpSocket* socket);

private:
    HttpSessionPool* m_sessionPool;
    HttpRequestLimits* m_requestLimits;
    std::chrono::milliseconds m_idleTimeout{60000};
    std::chrono::milliseconds m_readTimeout{30000};
    std::chrono::milliseconds m_refusalLinger{2000};
};
