/*
 * Runs one client connection from accepted socket to close. The stream reader delivers requests,
 * each gets a context queued in m_pending and is announced through httpRequest, and contexts whose
 * response is ready are noted in m_ready. Responses leave in request order, one at a time, through
 * the response writer. Nearly every event ends in updateTimers, which decides from the current
 * state whether reading is paused and which timers run. Once m_closing is set it stays set, and no
 * further response or timer starts.
 */
#include "ServerSocketHandler.h"

#include "http_server_core/HttpRequest.h"
#include "http_server_core/HttpRequestContext.h"
#include "http_server_core/HttpRequestLimits.h"
#include "http_server_core/HttpResponse.h"
#include "http_server_core/HttpServer.h"
#include "http_server_core/impl/HttpRequestStreamReader.h"
#include "http_server_core/impl/HttpResponseStreamWriter.h"
#include "http_server_core/impl/SocketReadAhead.h"

#include <qtaux_network/ConnectionAccount.h>

#include <QBuffer>
#include <QSslSocket>
#include <QTimer>

namespace
{
// How often a connection over its bound is looked at again.
constexpr int kBoundRecheckMs = 200;

// Only a body held in a QBuffer counts. Other devices, such as a file, are read in small steps,
// and a missing body gives 0.
qint64 bytesInMemory(const HttpResponse* response)
{
    const auto* buffer = qobject_cast<const QBuffer*>(response->messageBody());
    return buffer ? buffer->size() : 0;
}
}

namespace http_server_core_impl
{
ServerSocketHandler::ServerSocketHandler(QTcpSocket* socket, HttpServer* server)
    : m_server(server),
      m_socket(socket),
      m_streamReader(new HttpRequestStreamReader(socket, this)),
      m_responseWriter(new HttpResponseStreamWriter(socket, this)),
      m_idleTimer(new QTimer(this)),
      m_readTimer(new QTimer(this)),
      m_boundTimer(new QTimer(this)),
      m_account(ConnectionAccount::of(socket))
{
    m_socket->setParent(this);
    // What the reader does not take stays in the kernel, where the TCP window holds the sender.
    setSocketReadAhead(socket, kSocketReadBufferSize);
    m_streamReader->setLimits(server->requestLimits());
    // Teardown runs in a chain: the disconnect deletes the socket, and the socket's destruction
    // deletes this handler. The timers stop in between, as the handler lives on until the event
    // loop deletes it.
    connect(m_socket, &QTcpSocket::disconnected, m_socket, &QObject::deleteLater);
    connect(m_socket, &QObject::destroyed, this, [this] {
        m_closing = true;
        m_idleTimer->stop();
        m_readTimer->stop();
        m_boundTimer->stop();
        deleteLater();
    });
    connect(m_streamReader, &HttpRequestStreamReader::httpRequestReady, this, &ServerSocketHandler::onHttpRequestStreamReaderHttpRequestReady);
    connect(m_responseWriter, &HttpResponseStreamWriter::finished, this, &ServerSocketHandler::onHttpResponseStreamWriterFinished);
    connect(m_streamReader, &HttpRequestStreamReader::error, this, &ServerSocketHandler::onHttpRequestStreamReaderError);
    connect(m_responseWriter, &HttpResponseStreamWriter::error, this, &ServerSocketHandler::onHttpResponseStreamWriterError);
    // Waiting for admission suspends the idle timer, so the decision has to trigger a new look.
    connect(m_streamReader, &HttpRequestStreamReader::admissionDecided, this, &ServerSocketHandler::updateTimers);

    m_idleTimer->setSingleShot(true);
    m_idleTimer->setInterval(server->idleTimeout());
    m_readTimer->setSingleShot(true);
    m_readTimer->setInterval(server->readTimeout());
    // This timer repeats, unlike the other two: a paused reader may bring no further event, so the
    // account is polled until it is back under its bound.
    m_boundTimer->setInterval(kBoundRecheckMs);
    connect(m_boundTimer, &QTimer::timeout, this, &ServerSocketHandler::updateTimers);
    connect(m_idleTimer, &QTimer::timeout, this, [this] {
        if (isHeldBack() && !m_responseWriter->isBusy()) {
            // What its client holds elsewhere leaves its request no room, and is not taken.
            qWarning("HTTP connection cut off: its request waited for room in memory for the idle time-out.");
            cutOff();
            return;
        }
        // With no answer under way there is nothing for an orderly close to wait behind.
        if (!m_responseWriter->isBusy()) {
            qWarning("HTTP connection closed after its idle time-out.");
            closeSocket();
            return;
        }
        // Its client takes nothing, so an orderly close would wait behind the answers.
        qWarning("HTTP connection cut off: its client took none of its answers within the idle time-out.");
        cutOff();
    });
    // This connection lasts as long as the socket. The writer's reset cuts only the connections
    // that lead to the writer itself.
    if (auto* sslSocket = qobject_cast<QSslSocket*>(socket))
        connect(sslSocket, &QSslSocket::encryptedBytesWritten, this, &ServerSocketHandler::onBytesLeft);
    else
        connect(socket, &QIODevice::bytesWritten, this, &ServerSocketHandler::onBytesLeft);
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
        // The charge is renewed first, so that updateTimers judges the bound by the bytes that
        // just came in.
        chargeSocket();
        updateTimers();
    });
    // Starts the idle timer for a client that connects and sends nothing.
    updateTimers();
}

bool ServerSocketHandler::isOverBound() const
{
    return m_account && m_account->isOverBound();
}

// Entries are null once their context is destroyed. A response already handed to the writer has
// left m_pending and no longer counts here.
bool ServerSocketHandler::isHeldBack() const
{
    for (const QPointer<HttpRequestContext>& context : m_pending) {
        if (context && context->isHeldBack())
            return true;
    }
    return false;
}

void ServerSocketHandler::cutOff()
{
    // Set before the abort, because the socket's signals can arrive during that call and must not
    // restart a timer. The abort discards unsent bytes, whereas closeSocket lets them go out
    // first.
    m_closing = true;
    m_idleTimer->stop();
    m_readTimer->stop();
    m_boundTimer->stop();
    if (m_socket)
        m_socket->abort();
}

void ServerSocketHandler::chargeSocket()
{
    if (!m_account || !m_socket)
        return;
    // The total is measured afresh and replaces the last one: 3000 bytes waiting to leave and 500
    // unread give 3500. On TLS the encrypted buffers hold further bytes and are added.
    qint64 bytes = m_socket->bytesToWrite() + m_socket->bytesAvailable();
    if (const auto* sslSocket = qobject_cast<const QSslSocket*>(m_socket.data()))
        bytes += sslSocket->encryptedBytesToWrite() + sslSocket->encryptedBytesAvailable();
    m_account->set(ConnectionAccount::Holder::Socket, bytes);
}

void ServerSocketHandler::chargeAnswer(HttpRequestContext* context)
{
    const qint64 bytes = bytesInMemory(context->response());
    if (!m_account || bytes == 0)
        return;
    m_account->add(ConnectionAccount::Holder::Answers, bytes);
    ConnectionAccount* account = m_account;
    // The same captured figure is taken back when the context dies, so the two entries cancel out
    // even if the buffer has changed size. The account is the receiver, so this works after the
    // handler is gone and is dropped if the account goes first.
    connect(context, &QObject::destroyed, account, [account, bytes] { account->add(ConnectionAccount::Holder::Answers, -bytes); });
    // Queued, so the check runs after the context is gone and its charge is released, which may
    // let the reader resume.
    connect(context, &QObject::destroyed, this, &ServerSocketHandler::updateTimers, Qt::QueuedConnection);
}

void ServerSocketHandler::onBytesLeft()
{
    // Falling below the bound does not resume reading from here; the repeating bound timer notices
    // it on its next tick.
    chargeSocket();
    // Bytes that leave are a client taking its answers, however slowly.
    if (m_idleTimer->isActive() && m_responseWriter->isBusy())
        m_idleTimer->start();
}

void ServerSocketHandler::closeSocket()
{
    m_closing = true;
    m_idleTimer->stop();
    m_readTimer->stop();
    m_boundTimer->stop();
    disconnectSocket();
}

void ServerSocketHandler::disconnectSocket()
{
    if (!m_socket || m_socket->state() == QAbstractSocket::UnconnectedState)
        return;
    // QSslSocket::close would drop the TLS session without its alert.
    m_socket->disconnectFromHost();
    // The disconnect may complete at once when nothing is waiting. Otherwise a client that takes
    // no more data is aborted after the grace period; with the socket as context, the timer lapses
    // if the socket is destroyed earlier.
    if (m_socket && m_socket->state() != QAbstractSocket::UnconnectedState)
        QTimer::singleShot(kCloseGraceMs, m_socket, &QAbstractSocket::abort);
}

void ServerSocketHandler::updateTimers()
{
    if (m_closing)
        return;
    const bool overBound = isOverBound();
    const bool heldBack = isHeldBack();
    // Three independent reasons pause reading: too many unanswered requests, an account over its
    // bound, or a request waiting for room. All are judged anew on each call, so one ending does
    // not lift another.
    m_streamReader->setPaused(m_pending.size() >= kMaxPendingRequests || overBound || heldBack);
    if (!overBound)
        m_boundTimer->stop();
    else if (!m_boundTimer->isActive())
        m_boundTimer->start();
    if (m_streamReader->isRequestStarted()) {
        m_idleTimer->stop();
        // A running timer is left alone, otherwise frequent calls would keep pushing the deadline
        // of a slow request.
        if (!m_readTimer->isActive())
            m_readTimer->start();
        return;
    }
    m_readTimer->stop();
    // A response the web layer is still preparing, or a body it is still admitting, is not
    // idleness; an answer that the client does not take is (under its bound too: one answer
    // alone may be all its account has room for), and so is a request held back for want of room.
    if (m_responseWriter->isBusy() || heldBack) {
        // Not restarted here either; onBytesLeft does that when the client really takes bytes.
        if (!m_idleTimer->isActive())
            m_idleTimer->start();
    } else if (!m_pending.isEmpty() || m_streamReader->isAwaitingAdmission())
        m_idleTimer->stop();
    else if (!m_idleTimer->isActive())
        m_idleTimer->start();
}

void ServerSocketHandler::onHttpRequestStreamReaderHttpRequestReady(HttpRequest* request)
{
    HttpRequestContext* context = m_server->createHttpRequestContext(request);
    context->setParent(this);
    connect(context, &HttpRequestContext::responseReady, this, &ServerSocketHandler::onHttpRequestContextResponseReady);
    connect(context, &HttpRequestContext::heldBackChanged, this, &ServerSocketHandler::updateTimers);
    // Queued before the request is announced, because a response may become ready during that call
    // and onHttpRequestContextResponseReady ignores contexts missing from m_pending.
    m_pending.append(context);
    updateTimers();
    // A refused request keeps its place in the queue, so its answer follows those to earlier
    // requests, but it is not announced through httpRequest.
    if (request->refusalStatusCode() != 0) {
        m_server->requestLimits()->writeRefusal(context->response(), request->refusalStatusCode(), request->refusalText());
        return;
    }
    emit httpRequest(context);
}

void ServerSocketHandler::onHttpRequestContextResponseReady()
{
    auto* context = qobject_cast<HttpRequestContext*>(sender());
    // A repeated signal stops here, so an answer is charged and queued once.
    if (!context || !m_pending.contains(context) || m_ready.contains(context))
        return;
    chargeAnswer(context);
    m_ready.append(context);
    writeReadyResponses();
}

void ServerSocketHandler::writeReadyResponses()
{
    // A successful write leaves the writer busy, so a call starts one response and `finished`
    // brings the next.
    while (!m_closing && !m_responseWriter->isBusy() && !m_pending.isEmpty()) {
        HttpRequestContext* next = m_pending.first();
        // A context destroyed without an answer is dropped, or it would block all those behind it.
        if (!next) {
            m_pending.removeFirst();
            continue;
        }
        // The oldest request sets the pace: if the second of two is ready first, it waits here
        // until the first has been written.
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
    chargeSocket();
    updateTimers();
}

void ServerSocketHandler::onHttpResponseStreamWriterFinished(bool keepAliveConnection)
{
    // Requests still in m_pending get no answer after this, since m_closing ends the write loop.
    if (!keepAliveConnection) {
        m_closing = true;
        m_idleTimer->stop();
        m_readTimer->stop();
        m_boundTimer->stop();
        if (m_socket) {
            // A refused request may still be arriving, and closing on unread bytes can make TCP
            // reset the connection before the client has read the answer. Without a refusal the
            // delay is 0, which still defers the disconnect to the event loop.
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
    // Answers not yet given to the writer are dropped, while bytes already in the socket may still
    // leave within the grace period.
    closeSocket();
}

void ServerSocketHandler::onHttpResponseStreamWriterError()
{
    qCritical("HttpResponseStreamWriter error occured.");
    closeSocket();
}
}

#include "moc_ServerSocketHandler.cpp"
