#include "HttpRequestStreamReader.h"

#include "http_server_core/HttpRequest.h"
#include "http_server_core/impl/HttpMultipartReaders.h"

#include <QAbstractSocket>
#include <QTimer>

namespace http_server_core_impl
{
HttpRequestStreamReader::HttpRequestStreamReader(QIODevice* socket, QObject* parent)
    : QObject(parent), m_socket(socket)
{
    reset();
    connect(m_socket, &QIODevice::readyRead, this, &HttpRequestStreamReader::onTcpSocketReadyRead);
    // Bytes already waiting bring no further readyRead.
    if (m_socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &HttpRequestStreamReader::onTcpSocketReadyRead, Qt::QueuedConnection);
}

HttpRequestStreamReader::~HttpRequestStreamReader() = default;

bool HttpRequestStreamReader::isRequestStarted() const
{
    return (m_currentReader && m_currentReader->type() != HttpContentReaderType::RequestLine)
           || (m_socket && m_socket->bytesAvailable() > 0);
}

void HttpRequestStreamReader::reset()
{
    m_currentReader.reset();
    m_parseState = std::make_unique<HttpRequestParseState>();
    m_currentReader = std::make_unique<HttpContentRequestLineReader>();
}

void HttpRequestStreamReader::fail()
{
    if (isReadable(m_socket))
        m_socket->skip(m_socket->bytesAvailable());
    reset();
    emit error();
}

std::unique_ptr<HttpContentAbstractReader> HttpRequestStreamReader::chooseBodyReader()
{
    const HttpHeaders& headers = m_parseState->headers;
    if (!m_parseState->method.mayHaveBody())
        return std::make_unique<HttpContentDefinedSizeBodyReader>(0);
    const QByteArray boundary = headers.multipartFormDataBoundary();
    if (!boundary.isEmpty()) {
        if (auto* socket = qobject_cast<QAbstractSocket*>(m_socket.data()))
            socket->setReadBufferSize(kMultipartReadBufferSize);
        return std::make_unique<HttpContentMultipartFormBodyReader>(HttpMultipartBoundaryMarkers(boundary));
    }
    bool isNumber = false;
    const qint64 length = headers.header(QStringLiteral("Content-Length")).toLongLong(&isNumber, 10);
    // A negative length can never complete.
    if (isNumber && length < 0)
        return nullptr;
    if (!isNumber)
        return headers.contentType().isEmpty() ? std::make_unique<HttpContentDefinedSizeBodyReader>(0) : nullptr;
    if (length > kMaxDefinedBodySize)
        return nullptr;
    return std::make_unique<HttpContentDefinedSizeBodyReader>(length);
}

void HttpRequestStreamReader::onTcpSocketReadyRead()
{
    if (!m_currentReader || !m_socket)
        return;
    if (m_currentReader->read(m_socket) != ReadOk)
        return fail();
    for (;;) {
        if (!m_currentReader->isFinished())
            return;
        switch (m_currentReader->type()) {
        case HttpContentReaderType::RequestLine: {
            auto* lineReader = static_cast<HttpContentRequestLineReader*>(m_currentReader.get());
            m_parseState->method = lineReader->method();
            m_parseState->uri = lineReader->uri();
            m_parseState->version = lineReader->version();
            m_currentReader = std::make_unique<HttpContentHeadersReader>();
            break;
        }
        case HttpContentReaderType::Headers:
            m_parseState->headers = static_cast<HttpContentHeadersReader*>(m_currentReader.get())->takeHeaders();
            m_currentReader = chooseBodyReader();
            if (!m_currentReader)
                return fail();
            break;
        case HttpContentReaderType::Body: {
            if (!static_cast<HttpContentAbstractBodyReader*>(m_currentReader.get())->finish(m_parseState.get()))
                return fail();
            HttpRequest* request = HttpRequest::create(m_socket, m_parseState->method, m_parseState->uri,
                                                       m_parseState->headers, m_parseState->messageBody,
                                                       m_parseState->multipartFormData);
            reset();
            emit httpRequestReady(request);
            if (m_socket->bytesAvailable() > 0)
                QMetaObject::invokeMethod(this, &HttpRequestStreamReader::onTcpSocketReadyRead, Qt::QueuedConnection);
            return;
        }
        }
        if (m_currentReader->read(m_socket) != ReadOk)
            return fail();
    }
}
}
