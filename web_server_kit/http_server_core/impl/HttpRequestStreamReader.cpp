#include "HttpRequestStreamReader.h"

#include "http_server_core/HttpRequest.h"
#include "http_server_core/HttpRequestLimits.h"
#include "http_server_core/impl/HttpMultipartReaders.h"
#include "http_server_core/impl/HttpRequestFraming.h"

#include <QAbstractSocket>
#include <QTimer>

namespace http_server_core_impl
{
namespace
{
// What readCurrent reports for a body grown over its request's limit.
constexpr int ReadOverBodyLimit = 3;

QString bodyTooLargeText(qint64 limit)
{
    return QStringLiteral("The request body is too large: at most %1 bytes are accepted here.").arg(limit);
}
}

HttpRequestStreamReader::HttpRequestStreamReader(QIODevice* socket, QObject* parent)
    : QObject(parent), m_socket(socket)
{
    reset();
    connect(m_socket, &QIODevice::readyRead, this, &HttpRequestStreamReader::onTcpSocketReadyRead);
    // Bytes already waiting bring no further readyRead.
    if (m_socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &HttpRequestStreamReader::onTcpSocketReadyRead, Qt::QueuedConnection);
}

HttpRequestStreamReader::~HttpRequestStreamReader()
{
    releaseReservation();
}

void HttpRequestStreamReader::setPaused(bool paused)
{
    if (m_isPaused == paused)
        return;
    m_isPaused = paused;
    if (!paused && m_socket && m_socket->bytesAvailable() > 0)
        QMetaObject::invokeMethod(this, &HttpRequestStreamReader::onTcpSocketReadyRead, Qt::QueuedConnection);
}

bool HttpRequestStreamReader::isRequestStarted() const
{
    // Refused, the connection ends with its answer; paused, it waits for its own responses.
    if (m_isRefused || m_isPaused)
        return false;
    return m_isAwaitingBudget || (m_currentReader && m_currentReader->type() != HttpContentReaderType::RequestLine)
           || (m_socket && m_socket->bytesAvailable() > 0);
}

void HttpRequestStreamReader::reset()
{
    releaseReservation();
    m_currentReader.reset();
    m_parseState = std::make_unique<HttpRequestParseState>();
    m_currentReader = std::make_unique<HttpContentRequestLineReader>();
    m_bodyBytesRead = 0;
    m_isAwaitingBudget = false;
}

void HttpRequestStreamReader::releaseReservation()
{
    if (m_reservedBytes > 0 && m_limits)
        m_limits->release(m_reservedBytes);
    m_reservedBytes = 0;
}

void HttpRequestStreamReader::fail()
{
    if (isReadable(m_socket))
        m_socket->skip(m_socket->bytesAvailable());
    reset();
    emit error();
}

void HttpRequestStreamReader::refuse(int statusCode, const QString& text)
{
    HttpHeaders headers = m_parseState->headers;
    headers.setHeader(QStringLiteral("Connection"), QStringLiteral("close"));
    HttpRequest* request = HttpRequest::create(m_socket, m_parseState->method, m_parseState->uri, headers, {}, {});
    request->setRefusal(statusCode, text);
    reset();
    m_currentReader.reset();
    m_isRefused = true;
    if (m_limits)
        disconnect(m_limits, nullptr, this, nullptr);
    if (isReadable(m_socket))
        m_socket->skip(m_socket->bytesAvailable());
    emit httpRequestReady(request);
}

std::unique_ptr<HttpContentAbstractReader> HttpRequestStreamReader::chooseBodyReader(qint64 bodyLimit, BodyStart* start)
{
    *start = BodyStart::Started;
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
    if ((isNumber && length < 0) || (!isNumber && !headers.contentType().isEmpty())) {
        *start = BodyStart::Failed;
        return nullptr;
    }
    if (!isNumber)
        return std::make_unique<HttpContentDefinedSizeBodyReader>(0);
    const qint64 inMemoryBound = m_limits ? m_limits->maxBodyBytesInMemory() : kMaxDefinedBodySize;
    if (length > bodyLimit || length > kMaxDefinedBodySize || length > inMemoryBound) {
        refuse(413, bodyTooLargeText(qMin(qMin(bodyLimit, kMaxDefinedBodySize), inMemoryBound)));
        *start = BodyStart::Refused;
        return nullptr;
    }
    if (m_limits && length > 0) {
        if (!m_limits->reserve(length)) {
            // Woken when earlier bodies are released; meanwhile the socket's bounded buffer fills.
            connect(m_limits, &HttpRequestLimits::released, this, &HttpRequestStreamReader::onTcpSocketReadyRead,
                    Qt::UniqueConnection);
            *start = BodyStart::Waiting;
            return nullptr;
        }
        m_reservedBytes = length;
        disconnect(m_limits, nullptr, this, nullptr);
    }
    return std::make_unique<HttpContentDefinedSizeBodyReader>(length);
}

HttpRequestStreamReader::BodyStart HttpRequestStreamReader::startBody()
{
    m_bodyLimit = m_limits ? m_limits->bodyLimit(m_parseState->method, HttpRequest::pathOf(m_parseState->uri),
                                                  m_parseState->headers)
                           : kMaxDefinedBodySize;
    BodyStart start = BodyStart::Started;
    std::unique_ptr<HttpContentAbstractReader> reader = chooseBodyReader(m_bodyLimit, &start);
    m_isAwaitingBudget = start == BodyStart::Waiting;
    if (start == BodyStart::Started) {
        m_currentReader = std::move(reader);
        m_bodyBytesRead = 0;
    }
    return start;
}

int HttpRequestStreamReader::readCurrent()
{
    const bool isBody = m_currentReader->type() == HttpContentReaderType::Body;
    const qint64 before = isBody && m_socket ? m_socket->bytesAvailable() : 0;
    const int result = m_currentReader->read(m_socket);
    if (isBody && m_socket) {
        m_bodyBytesRead += qMax<qint64>(0, before - m_socket->bytesAvailable());
        if (m_bodyBytesRead > m_bodyLimit)
            return ReadOverBodyLimit;
    }
    return result;
}

void HttpRequestStreamReader::onTcpSocketReadyRead()
{
    if (!m_socket)
        return;
    if (m_isRefused) {
        // Nothing more of this connection is served: what arrives is dropped unread.
        if (isReadable(m_socket))
            m_socket->skip(m_socket->bytesAvailable());
        return;
    }
    if (m_isPaused)
        return;
    if (m_isAwaitingBudget) {
        const BodyStart start = startBody();
        if (start == BodyStart::Failed)
            return fail();
        if (start != BodyStart::Started)
            return;
    }
    if (!m_currentReader)
        return;
    for (;;) {
        const int result = readCurrent();
        if (result == ReadOverBodyLimit)
            return refuse(413, bodyTooLargeText(m_bodyLimit));
        if (result == ReadTooLarge && m_currentReader->type() == HttpContentReaderType::Headers)
            return refuse(431, QStringLiteral("The request header fields are too large: at most %1 bytes are accepted.")
                                   .arg(kMaxHeaderBlockLength));
        if (result == ReadMalformed && m_currentReader->type() == HttpContentReaderType::Headers) {
            const QString fault = static_cast<HttpContentHeadersReader*>(m_currentReader.get())->lineFault();
            if (!fault.isEmpty())
                return refuse(400, fault);
        }
        if (result != ReadOk)
            return fail();
        if (!m_currentReader->isFinished())
            return;
        switch (m_currentReader->type()) {
        case HttpContentReaderType::RequestLine: {
            auto* lineReader = static_cast<HttpContentRequestLineReader*>(m_currentReader.get());
            m_parseState->method = lineReader->method();
            m_parseState->uri = lineReader->uri();
            m_parseState->version = lineReader->version();
            m_currentReader = std::make_unique<HttpContentHeadersReader>(true);
            break;
        }
        case HttpContentReaderType::Headers: {
            m_parseState->headers = static_cast<HttpContentHeadersReader*>(m_currentReader.get())->takeHeaders();
            m_currentReader.reset();
            const HttpFramingFault fault =
                requestFramingFault(m_parseState->method, m_parseState->version, m_parseState->headers);
            if (!fault.isNull())
                return refuse(fault.statusCode, fault.text);
            const BodyStart start = startBody();
            if (start == BodyStart::Failed)
                return fail();
            if (start != BodyStart::Started)
                return;
            break;
        }
        case HttpContentReaderType::Body: {
            if (!static_cast<HttpContentAbstractBodyReader*>(m_currentReader.get())->finish(m_parseState.get()))
                return fail();
            HttpRequest* request = HttpRequest::create(m_socket, m_parseState->method, m_parseState->uri,
                                                       m_parseState->headers, m_parseState->messageBody,
                                                       m_parseState->multipartFormData);
            // The body's share of the in-memory bound is held as long as the request.
            if (m_reservedBytes > 0 && m_limits) {
                HttpRequestLimits* limits = m_limits;
                connect(request, &QObject::destroyed, limits, [limits, bytes = m_reservedBytes] { limits->release(bytes); });
                m_reservedBytes = 0;
            }
            reset();
            emit httpRequestReady(request);
            if (m_socket && m_socket->bytesAvailable() > 0 && !m_isPaused)
                QMetaObject::invokeMethod(this, &HttpRequestStreamReader::onTcpSocketReadyRead, Qt::QueuedConnection);
            return;
        }
        }
    }
}
}
