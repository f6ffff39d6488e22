#include "TcpSocketWorker.h"

#include "SocketBufferRelease.h"

#include <tcp_connection/TcpIntervals.h>

#include <client_server_protocol/src/HandshakeRequest.h>
#include <qtaux_core/prime/GreenTimer.h>
#include <qtaux_core/serialization/DataFrame.h>

#include <QSslSocket>
#include <QThread>
#include <QTimer>
#include <QtDebug>

using client_server_protocol::HandshakeRequest;
using client_server_protocol::NetworkMessage;
using client_server_protocol::NetworkMessageType;

namespace tcp_connection_impl
{
namespace
{
// The socket is given at most this much at a time; the rest waits in the worker's queue, where
// the output bound counts it and the next flush takes it.
constexpr qint64 SocketWriteWindow = 4 * 1024 * 1024;
}

bool InboundQueueGauge::isOverBound() const
{
    return messages.load() > TcpSocketWorker::MaxQueuedMessages || bytes.load() > TcpSocketWorker::MaxQueuedBytes;
}

bool InboundQueueGauge::isDrained() const
{
    return messages.load() <= TcpSocketWorker::MaxQueuedMessages / 2
           && bytes.load() <= TcpSocketWorker::MaxQueuedBytes / 2;
}

TcpSocketWorker::TcpSocketWorker(QTcpSocket* socket) : m_socket(socket)
{
    m_socket->setParent(this);
}

TcpSocketWorker::~TcpSocketWorker()
{
    delete m_socket;
}

void TcpSocketWorker::init()
{
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // Bytes the worker does not take stay in the kernel, where the TCP window holds the sender.
    m_socket->setReadBufferSize(SocketReadBufferSize);
    m_pingTimer = new GreenTimer(this);
    connect(m_pingTimer, &GreenTimer::timeout, this, &TcpSocketWorker::onPingTimeout);
    m_pingTimer->setInterval(TcpIntervals::current().silenceLimitMs);
    m_pingTimer->setSingleShot(true);
    m_pingTimer->start();
    m_flushRetryTimer = new GreenTimer(this);
    m_flushRetryTimer->setSingleShot(true);
    m_flushRetryTimer->setInterval(TcpIntervals::current().flushRetryMs);
    connect(m_flushRetryTimer, &GreenTimer::timeout, this, &TcpSocketWorker::flushOutBuffer);
    connect(m_socket, &QTcpSocket::readyRead, this, &TcpSocketWorker::onSocketReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &TcpSocketWorker::onSocketDisconnectedFromHost);
    if (auto* sslSocket = qobject_cast<QSslSocket*>(m_socket)) {
        connect(sslSocket, &QSslSocket::encryptedBytesWritten, this, [this] {
            if (!m_outBuffer.empty())
                flushOutBuffer();
        });
    }
    auto resumeWhenOutputLeft = [this] {
        if (m_isPausedForOutput && pendingOutputBytes() <= ReadPauseOutputBytes)
            resumeReading();
    };
    connect(m_socket, &QTcpSocket::bytesWritten, this, resumeWhenOutputLeft);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &TcpSocketWorker::queueBufferRelease);
    if (auto* sslSocket = qobject_cast<QSslSocket*>(m_socket)) {
        connect(sslSocket, &QSslSocket::encryptedBytesWritten, this, resumeWhenOutputLeft);
        connect(sslSocket, &QSslSocket::encryptedBytesWritten, this, &TcpSocketWorker::queueBufferRelease);
    }
    QTimer::singleShot(0, this, &TcpSocketWorker::onSocketReadyRead);
    // The blocks the handshake used.
    queueBufferRelease();
    // The peer may have gone while the socket was being handed over.
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        QTimer::singleShot(0, this, &TcpSocketWorker::onSocketDisconnectedFromHost);
}

void TcpSocketWorker::takeMessages(QByteArray& inBuffer, bool& isCompressionAllowed,
                                   const std::function<void(NetworkMessage*)>& deliver)
{
    takeMessages(inBuffer, isCompressionAllowed, [&deliver](NetworkMessage* message, qint64) { deliver(message); }, {});
}

void TcpSocketWorker::takeMessages(QByteArray& inBuffer, bool& isCompressionAllowed,
                                   const std::function<void(NetworkMessage*, qint64)>& deliver,
                                   const std::function<bool()>& wantsMore)
{
    while (!wantsMore || wantsMore()) {
        DataFrame::ReadStatus status;
        const DataFrame frame = DataFrame::readFrom(inBuffer, DataFrame::MaxDataLength, status);
        if (status == DataFrame::ReadStatus::Incomplete)
            return;
        if (status == DataFrame::ReadStatus::Dropped)
            continue;
        NetworkMessage* message = NetworkMessage::createFromByteArray(frame.data());
        if (!message) {
            qCritical().noquote() << "Cannot create NetworkMessage from DataFrame.";
            continue;
        }
        if (message->type() == NetworkMessageType::HandshakeRequest) {
            const auto& handshake = static_cast<const HandshakeRequest&>(*message);
            isCompressionAllowed = handshake.networkMessageTypesSupportedByClient().contains(qint16(CompressionMark));
        }
        deliver(message, frame.data().size());
    }
}

void TcpSocketWorker::onSocketReadyRead()
{
    if (m_isDisconnected)
        return;
    if (m_isClosing) {
        // Nobody would take the messages; keep nothing while the last output leaves.
        m_socket->skip(m_socket->bytesAvailable());
        return;
    }
    m_pingTimer->start();
    InboundQueueGauge& queue = *m_inboundQueue;
    const auto deliver = [this, &queue](NetworkMessage* message, qint64 frameBytes) {
        queue.messages.fetch_add(1);
        queue.bytes.fetch_add(frameBytes);
        Q_EMIT networkMessageCreated(QSharedPointer<NetworkMessage>(message), frameBytes);
    };
    const auto wantsMore = [&queue] { return !queue.isOverBound(); };
    for (;;) {
        takeMessages(m_inBuffer, m_isCompressionAllowed, deliver, wantsMore);
        if (mustPauseReading() || m_socket->bytesAvailable() <= 0)
            break;
        m_inBuffer.append(m_socket->readAll());
    }
    queueBufferRelease();
}

void TcpSocketWorker::queueBufferRelease()
{
    if (m_isBufferReleaseQueued)
        return;
    m_isBufferReleaseQueued = true;
    // A turn later: the socket's own signal that brought us here still works on its buffers.
    QMetaObject::invokeMethod(this, &TcpSocketWorker::releaseEmptyBuffers, Qt::QueuedConnection);
}

void TcpSocketWorker::releaseEmptyBuffers()
{
    m_isBufferReleaseQueued = false;
    if (m_isDisconnected)
        return;
    // A partial frame stays; an empty buffer gives back the block of the largest read so far.
    if (m_inBuffer.isEmpty())
        m_inBuffer = QByteArray();
    SocketBufferRelease::releaseEmptyBuffers(m_socket);
}

bool TcpSocketWorker::mustPauseReading()
{
    m_isPausedForOutput = pendingOutputBytes() > ReadPauseOutputBytes;
    if (m_isPausedForOutput)
        return true;
    InboundQueueGauge& queue = *m_inboundQueue;
    if (!queue.isOverBound())
        return false;
    queue.isReadingPaused.store(true);
    // The main thread may have drained the queue before it could see the flag.
    if (queue.isOverBound())
        return true;
    queue.isReadingPaused.store(false);
    return false;
}

void TcpSocketWorker::resumeReading()
{
    m_isPausedForOutput = false;
    onSocketReadyRead();
}

qint64 TcpSocketWorker::pendingOutputBytes() const
{
    qint64 held = m_socket->bytesToWrite();
    if (auto* sslSocket = qobject_cast<QSslSocket*>(m_socket))
        held += sslSocket->encryptedBytesToWrite();
    return m_outBufferSize + held;
}

void TcpSocketWorker::sendToClient(OutgoingMessagePtr message)
{
    if (m_isDisconnected || !message)
        return;
    const QByteArray& frame = message->frame(m_isCompressionAllowed);
    if (frame.isEmpty())
        return;
    m_outBuffer.push_back(frame);
    m_outBufferSize += frame.size();
    const qint64 pending = pendingOutputBytes();
    if (pending > OutputAbortLimit) {
        qCritical().noquote() << "The client does not read: more than" << OutputAbortLimit
                              << "bytes wait to be sent. The connection is aborted.";
        abortConnection();
        return;
    }
    if (pending > OutputFlushLimit) {
        qCritical().noquote() << "Unable to send networkMessage to client because m_outBuffer is full.";
        return;
    }
    flushOutBuffer();
}

void TcpSocketWorker::flushOutBuffer()
{
    if (m_isDisconnected)
        return;
    qint64 held = pendingOutputBytes() - m_outBufferSize;
    while (!m_outBuffer.empty() && held < SocketWriteWindow) {
        const QByteArray frame = m_outBuffer.front();
        const qint64 written = m_socket->write(frame);
        if (written < 0) {
            qCritical().noquote() << "QTcpSocket write error.";
            abortConnection();
            return;
        }
        m_outBufferSize -= written;
        held += written;
        if (written < frame.size()) {
            m_outBuffer.front() = frame.mid(written);
            break;
        }
        m_outBuffer.pop_front();
    }
    if (!m_outBuffer.empty() && !m_flushRetryTimer->isActive()) {
        qDebug().noquote() << "Not all data has been sent to the client. Another flushOutBuffer call will be made.";
        m_flushRetryTimer->start();
    }
    // No socket flush() here: the socket sends what it holds when this event-loop turn ends, so the
    // messages of one turn leave in one write instead of one TLS record and system call each.
    // disconnectFromHost waits for what the socket holds.
    if (m_isClosing && m_outBuffer.empty())
        m_socket->disconnectFromHost();
}

void TcpSocketWorker::closeAfterOutput()
{
    m_isClosing = true;
    if (m_isDisconnected) {
        deleteLater();
        return;
    }
    m_pingTimer->stop();
    // The thread may end first (shutdown): the worker goes with it.
    connect(thread(), &QThread::finished, this, &TcpSocketWorker::abortConnection, Qt::DirectConnection);
    auto* lingerTimer = new GreenTimer(this);
    lingerTimer->setSingleShot(true);
    connect(lingerTimer, &GreenTimer::timeout, this, [this] {
        qDebug().noquote() << "The client did not take the last output in time.";
        abortConnection();
    });
    lingerTimer->start(TcpIntervals::current().closeLingerMs);
    flushOutBuffer();
}

void TcpSocketWorker::onPingTimeout()
{
    qDebug().noquote() << "Ping timeout.";
    abortConnection();
}

void TcpSocketWorker::abortConnection()
{
    m_inBuffer.clear();
    m_outBuffer.clear();
    m_outBufferSize = 0;
    m_socket->abort();
    // abort() reports disconnected only for a socket that was still connected.
    onSocketDisconnectedFromHost();
}

void TcpSocketWorker::onSocketDisconnectedFromHost()
{
    if (m_isDisconnected)
        return;
    m_isDisconnected = true;
    m_pingTimer->stop();
    m_flushRetryTimer->stop();
    qDebug().noquote() << "Disconnected From Host.";
    if (m_isClosing)
        deleteLater();
    else
        Q_EMIT disconnectedFromHost();
}
}
