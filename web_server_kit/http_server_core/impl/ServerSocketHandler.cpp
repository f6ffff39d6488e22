#include "ServerSocketHandler.h"

#include "http_server_core/HttpRequest.h"
#include "http_server_core/HttpRequestContext.h"
#include "http_server_core/HttpRequestLimits.h"
#include "http_server_core/HttpServer.h"
#include "http_server_core/impl/HttpRequestStreamReader.h"
#include "http_server_core/impl/HttpResponseStreamWriter.h"
#include "http_server_core/impl/SocketReadAhead.h"

#include <QTcpSocket>
#include <QTimer>

namespace http_server_core_impl
{
ServerSocketHandler::ServerSocketHandler(QTcpSocket* socket, HttpServer* server)
    : m_server(server),
      m_socket(socket),
      m_streamReader(new HttpRequestStreamReader(socket, this)),
      m_responseWriter(new HttpResponseStreamWriter(socket, this)),
      m_idleTimer(new QTimer(this)),
      m_readTimer(new QTimer(this))
{
    m_socket->setParent(this);
    // What the reader does not take stays in the kernel, where the TCP window holds the sender.
    setSocketReadAhead(socket, kSocketReadBufferSize);
    m_streamReader->setLimits(server->requestLimits());
    connect(m_socket, &QTcpSocket::disconnected, m_socket, &QObject::deleteLater);
    connect(m_socket, &QObject::destroyed, this, [this] {
        m_closing = true;
        m_idleTimer->stop();
        m_readTimer->stop();
        deleteLater();
    });
    connect(m_streamReader, &HttpRequestStreamReader::httpRequestReady, this, &ServerSocketHandler::onHttpRequestStreamReaderHttpRequestReady);
    connect(m_responseWriter, &HttpResponseStreamWriter::finished, this, &ServerSocketHandler::onHttpResponseStreamWriterFinished);
    connect(m_streamReader, &HttpRequestStreamReader::error, this, &ServerSocketHandler::onHttpRequestStreamReaderError);
    connect(m_responseWriter, &HttpResponseStreamWriter::error, this, &ServerSocketHandler::onHttpResponseStreamWriterError);
    connect(m_streamReader, &HttpRequestStreamReader::admissionDecided, this, &ServerSocketHandler::updateTimers);

    m_idleTimer->setSingleShot(true);
    m_idleTimer->setInterval(server->idleTimeout());
    m_readTimer->setSingleShot(true);
    m_readTimer->setInterval(server->readTimeout());
    connect(m_idleTimer, &QTimer::timeout, this, [this] {
        qWarning("HTTP connection closed after its idle time-out.");
        closeSocket();
    });
    connect(m_readTimer, &QTimer::timeout, this, [this] {
        qCritical("HttpRequestStreamReader error occurred.");
        qWarning("HTTP request not complete within the read time-out.");
        closeSocket();
    });
    // Connected after the reader, so the timers see what the reader made of the new bytes.
    // The request line and headers must be complete within the read time-out of their first
    // byte, however slowly they trickle in; a body only must not stall for that long.
    connect(m_socket, &QIODevice::readyRead, this, [this] {
        if (m_readTimer->isActive() && m_streamReader->isReadingBody())
            m_readTimer->start();
        updateTimers();
    });
    updateTimers();
}

void ServerSocketHandler::closeSocket()
{
    m_closing = true;
    m_idleTimer->stop();
    m_readTimer->stop();
    disconnectSocket();
}

void ServerSocketHandler::disconnectSocket()
{
    if (!m_socket || m_socket->state() == QAbstractSocket::UnconnectedState)
        return;
    // QSslSocket::close would drop the TLS session without its alert.
    m_socket->disconnectFromHost();
    if (m_socket && m_socket->state() != QAbstractSocket::UnconnectedState)
        QTimer::singleShot(kCloseGraceMs, m_socket, &QAbstractSocket::abort);
}

void ServerSocketHandler::updateTimers()
{
    if (m_closing)
        return;
    m_streamReader->setPaused(m_pending.size() >= kMaxPendingRequests);
    if (m_streamReader->isRequestStarted()) {
        m_idleTimer->stop();
        if (!m_readTimer->isActive())
            m_readTimer->start();
        return;
    }
    m_readTimer->stop();
    // A response the web layer is still preparing, or a body it is still admitting, is not idleness.
    if (!m_pending.isEmpty() || m_responseWriter->isBusy() || m_streamReader->isAwaitingAdmission())
        m_idleTimer->stop();
    else if (!m_idleTimer->isActive())
        m_idleTimer->start();
}

void ServerSocketHandler::onHttpRequestStreamReaderHttpRequestReady(HttpRequest* request)
{
    HttpRequestContext* context = m_server->createHttpRequestContext(request);
    context->setParent(this);
    connect(context, &HttpRequestContext::responseReady, this, &ServerSocketHandler::onHttpRequestContextResponseReady);
    m_pending.append(context);
    updateTimers();
    if (request->refusalStatusCode() != 0) {
        m_server->requestLimits()->writeRefusal(context->response(), request->refusalStatusCode(), request->refusalText());
        return;
    }
    emit httpRequest(context);
}

void ServerSocketHandler::onHttpRequestContextResponseReady()
{
    auto* context = qobject_cast<HttpRequestContext*>(sender());
    if (!context || !m_pending.contains(context) || m_ready.contains(context))
        return;
    m_ready.append(context);
    writeReadyResponses();
}

void ServerSocketHandler::writeReadyResponses()
{
    while (!m_closing && !m_responseWriter->isBusy() && !m_pending.isEmpty()) {
        HttpRequestContext* next = m_pending.first();
        if (!next) {
            m_pending.removeFirst();
            continue;
        }
        if (!m_ready.contains(next))
            return;
        m_pending.removeFirst();
        m_ready.removeOne(next);
        disconnect(next, &HttpRequestContext::responseReady, this, &ServerSocketHandler::onHttpRequestContextResponseReady);
        if (!m_responseWriter->write(next)) {
            qCritical("HttpResponseStreamWriter error occured.");
            closeSocket();
            return;
        }
    }
    updateTimers();
}

void ServerSocketHandler::onHttpResponseStreamWriterFinished(bool keepAliveConnection)
{
    if (!keepAliveConnection) {
        m_closing = true;
        m_idleTimer->stop();
        m_readTimer->stop();
        if (m_socket) {
            const int delayMs = m_streamReader->isRefused() ? int(m_server->refusalLinger().count()) : 0;
            QTimer::singleShot(delayMs, this, &ServerSocketHandler::disconnectSocket);
        }
        return;
    }
    writeReadyResponses();
}

void ServerSocketHandler::onHttpRequestStreamReaderError()
{
    qCritical("HttpRequestStreamReader error occurred.");
    closeSocket();
}

void ServerSocketHandler::onHttpResponseStreamWriterError()
{
    qCritical("HttpResponseStreamWriter error occured.");
    closeSocket();
}
}
