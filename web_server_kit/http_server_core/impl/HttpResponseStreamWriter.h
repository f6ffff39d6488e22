#pragma once

// Writes one response at a time onto a connection: the header block 2048 bytes a step, then the
// body 16384 bytes a step, no body bytes while 8192 or more wait in the socket, driven by the
// socket's written-bytes notifications (the encrypted ones on TLS). `finished` only ever comes
// from such a notification, once everything has left the socket. The response's "Connection"
// header says what `finished` will report: "keep-alive" when the request asked for it, else
// "close". A HEAD response is its header block alone, framed as the GET would be. Main thread only.

#include <QObject>
#include <QPointer>

class HttpRequestContext;
class QTcpSocket;

namespace http_server_core_impl
{
class HttpResponseBodyReader;
class HttpResponseHeadersReader;

class HttpResponseStreamWriter : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kHeaderStep = 2048;
    static constexpr qint64 kBodyStep = 16384;
    static constexpr qint64 kMaxWaitingBytes = 8191;

    HttpResponseStreamWriter(QTcpSocket* socket, QObject* parent);

    // Takes the context over and starts writing its response; false when that cannot start.
    bool write(HttpRequestContext* context);
    bool isBusy() const { return m_context != nullptr; }

signals:
    void finished(bool keepAliveConnection);
    void error();

public slots:
    qint64 write();
    void onBytesWritten(qint64 bytes);

private:
    void reset();

    QPointer<HttpRequestContext> m_context;
    QPointer<QTcpSocket> m_socket;
    HttpResponseHeadersReader* m_headersReader = nullptr;
    HttpResponseBodyReader* m_bodyReader = nullptr;
    bool m_keepAlive = false;
    bool m_headersOnly = false;
};
}
