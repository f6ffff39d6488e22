/*
 * Sends one response over a socket by pulling bounded steps from a headers reader and then a body
 * reader. Starting a response performs the first step at once, and each written-bytes notification
 * performs the next until both readers are at their end and the socket is drained. The context,
 * both readers and the socket connection last for one response and are dropped together by reset,
 * after which the next response can start.
 */
#include "HttpResponseStreamWriter.h"

#include "http_server_core/HttpRequest.h"
#include "http_server_core/HttpRequestContext.h"
#include "http_server_core/impl/HttpResponseReaders.h"

#include <QSslSocket>

namespace http_server_core_impl
{
HttpResponseStreamWriter::HttpResponseStreamWriter(QTcpSocket* socket, QObject* parent) : QObject(parent), m_socket(socket) {}

void HttpResponseStreamWriter::reset()
{
    if (m_context)
        m_context->deleteLater();
    if (m_bodyReader)
        m_bodyReader->deleteLater();
    if (m_headersReader)
        m_headersReader->deleteLater();
    m_context = nullptr;
    m_bodyReader = nullptr;
    m_headersReader = nullptr;
    // Without this each response would add another connection, and one notification would run
    // onBytesWritten several times.
    if (m_socket)
        disconnect(m_socket, nullptr, this, nullptr);
}

bool HttpResponseStreamWriter::write(HttpRequestContext* context)
{
    if (!m_socket)
        return false;
    reset();
    if (auto* sslSocket = qobject_cast<QSslSocket*>(m_socket.data()))
        connect(sslSocket, &QSslSocket::encryptedBytesWritten, this, &HttpResponseStreamWriter::onBytesWritten);
    else
        connect(m_socket, &QIODevice::bytesWritten, this, &HttpResponseStreamWriter::onBytesWritten);
    m_context = context;
    context->setParent(this);
    const HttpRequest* request = context->request();
    m_keepAlive = request->headers().connection().contains(QLatin1String("keep-alive"), Qt::CaseInsensitive);
    m_headersOnly = request->method() == HttpRequestMethod::Head;
    context->response()->headers().replaceHeader(QStringLiteral("Connection"),
                                                 m_keepAlive ? QStringLiteral("keep-alive") : QStringLiteral("close"));
    // First the body: it may change the status and sets the framing headers the block carries.
    m_bodyReader = HttpResponseBodyReader::create(context, this);
    // A false return from here on leaves m_context set, so isBusy stays true until reset; the
    // socket handler closes the connection in that case.
    if (!m_bodyReader)
        return false;
    m_headersReader = new HttpResponseHeadersReader(this);
    if (!m_headersReader->init(context))
        return false;
    return write() != -1;
}

qint64 HttpResponseStreamWriter::write()
{
    if (!m_socket || !m_headersReader || !m_bodyReader)
        return -1;
    qint64 total = 0;
    if (!m_headersReader->atEnd()) {
        const qint64 written = m_headersReader->writeTo(m_socket, kHeaderStep);
        if (written < 0)
            return -1;
        total += written;
        if (!m_headersReader->atEnd())
            return total;
    }
    // Holding back is no error: the step may return 0 and a later notification tries again. With
    // 300 header bytes and a 20000-byte body, the first step writes 300 and 16384, and a step
    // after draining writes the last 3616.
    if (m_headersOnly || m_socket->bytesToWrite() > kMaxWaitingBytes)
        return total;
    const qint64 written = m_bodyReader->writeTo(m_socket, kBodyStep);
    if (written < 0)
        return -1;
    return total + written;
}

void HttpResponseStreamWriter::onBytesWritten(qint64 bytes)
{
    if (!m_context)
        return;
    if (bytes == -1)
        return emit error();
    const qint64 written = write();
    if (written == -1)
        return emit error();
    // Bytes written in this very pass also postpone the finish, even if bytesToWrite already shows
    // 0, because their own notification is still to come.
    if (!m_headersReader->atEnd() || (!m_headersOnly && !m_bodyReader->atEnd()) || m_socket->bytesToWrite() > 0
        || written > 0)
        return;
    const bool keepAlive = m_keepAlive;
    // The reset comes before the signal so that isBusy is already false when a slot of `finished`
    // starts the next response.
    reset();
    emit finished(keepAlive);
}
}

#include "moc_HttpResponseStreamWriter.cpp"
