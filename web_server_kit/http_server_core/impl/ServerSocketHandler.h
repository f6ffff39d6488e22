#pragma once

// Serves HTTP/1.1 on one accepted socket, and lives exactly as long as it: requests are read one
// after another and published as contexts; their responses are written strictly in request order,
// one at a time, however they become ready. A read or write error, the idle time-out between
// requests or the read time-out of a started request (a deadline for its request line and
// headers, a stall limit for its body) closes the connection without a response. Every close is
// orderly: on TLS the peer gets a close_notify alert after the last response byte.
// What the connection holds (answers kept whole until written, the socket's and its TLS layer's
// buffers) is charged to its ConnectionAccount, if it has one. While that is over its bound no
// further request is read. The idle time-out runs as long as no byte of an answer leaves: a
// client that does not take its answers is closed rather than held. So is one whose request
// the web layer holds back because what its client holds elsewhere leaves no room for its answer.
// Main thread only.

#include <QList>
#include <QObject>
#include <QPointer>

class HttpRequest;
class HttpRequestContext;
class HttpServer;
class QTcpSocket;
class ConnectionAccount;
class QTimer;

namespace http_server_core_impl
{
class HttpRequestStreamReader;
class HttpResponseStreamWriter;

class ServerSocketHandler : public QObject
{
    Q_OBJECT
public:
    // Requests read ahead of their responses: beyond this many the connection is not read until
    // one has been answered, so a pipelining client holds a bounded amount of work and memory.
    static constexpr int kMaxPendingRequests = 4;
    static constexpr qint64 kSocketReadBufferSize = 1048576;
    // A closing connection whose peer does not take its last bytes (on TLS the close_notify
    // alert) is cut off after this long.
    static constexpr int kCloseGraceMs = 10000;

    ServerSocketHandler(QTcpSocket* socket, HttpServer* server);

signals:
    void httpRequest(HttpRequestContext* context);

private slots:
    void onHttpRequestStreamReaderHttpRequestReady(HttpRequest* request);
    void onHttpResponseStreamWriterFinished(bool keepAliveConnection);
    void onHttpRequestContextResponseReady();
    void onHttpRequestStreamReaderError();
    void onHttpResponseStreamWriterError();

private:
    void writeReadyResponses();
    void updateTimers();
    bool isOverBound() const;
    // A request the web layer holds back for want of room (HttpRequestContext::setHeldBack).
    bool isHeldBack() const;
    // At once: nothing queued is waited for.
    void cutOff();
    // Answers whose body is in memory are charged from ready until their context goes.
    void chargeAnswer(HttpRequestContext* context);
    void chargeSocket();
    void onBytesLeft();
    void closeSocket();
    // Orderly: what is queued goes out first, on TLS followed by the close_notify alert.
    void disconnectSocket();

    HttpServer* m_server;
    // Guarded: the handler outlives its socket by one turn of the event loop.
    QPointer<QTcpSocket> m_socket;
    HttpRequestStreamReader* m_streamReader;
    HttpResponseStreamWriter* m_responseWriter;
    // Contexts not yet handed to the writer, in request order; a ready one waits for those before it.
    QList<QPointer<HttpRequestContext>> m_pending;
    QList<HttpRequestContext*> m_ready;
    QTimer* m_idleTimer;
    QTimer* m_readTimer;
    // Over its bound, the connection is looked at again on this: the ledger tells no one when
    // other connections of its address or account drain.
    QTimer* m_boundTimer;
    QPointer<ConnectionAccount> m_account;
    bool m_closing = false;
};
}
