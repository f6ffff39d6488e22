#pragma once

// Parser of outside bytes: reads HTTP/1.1 requests from one connection, one after another, without
// blocking. The request line, the headers and the body are each read by a content reader; a
// complete request is published, at most one per call, the next on a later turn of the event loop.
// Malformed or oversized input discards what the device holds and reports `error`.
// Main thread only.

#include "http_server_core/impl/HttpContentReaders.h"

#include <QObject>
#include <QPointer>

#include <memory>

class HttpRequest;

namespace http_server_core_impl
{
class HttpRequestStreamReader : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kMultipartReadBufferSize = 1048576;

    // The device is the connection's socket (any sequential device will do); not owned.
    HttpRequestStreamReader(QIODevice* socket, QObject* parent);
    ~HttpRequestStreamReader() override;

    // Bytes of a request have arrived that is not yet published.
    bool isRequestStarted() const;
    // The request line and headers are read; the body is under way.
    bool isReadingBody() const { return m_currentReader && m_currentReader->type() == HttpContentReaderType::Body; }

signals:
    void httpRequestReady(HttpRequest* request);
    void error();

public slots:
    void onTcpSocketReadyRead();

private:
    void reset();
    void fail();
    std::unique_ptr<HttpContentAbstractReader> chooseBodyReader();

    // Guarded: a queued read may run after the socket went.
    QPointer<QIODevice> m_socket;
    std::unique_ptr<HttpRequestParseState> m_parseState;
    std::unique_ptr<HttpContentAbstractReader> m_currentReader;
};
}
