#include "TcpSocketWorker.h"

#include "SocketBufferRelease.h"
#include "SocketBufferSweep.h"

#include <tcp_connection/TcpConnection.h>
#include <tcp_connection/TcpIntervals.h>

#include <client_server_protocol/src/ConnectionMessages.h>
#include <qtaux_core/prime/GreenTimer.h>
#include <qtaux_core/prime/GreenTimerContext.h>
#include <qtaux_core/serialization/DataFrame.h>
#include <qtaux_network/ConnectionAccount.h>

#include <QCoreApplication>
#include <QtEndian>
#include <QScopedValueRollback>
#include <QSslSocket>
#include <QThread>
#include <QTimer>
#include <QtDebug>

#include <cstring>
#include <limits>
#include <utility>

using client_server_protocol::HandshakeRequest;
using client_server_protocol::InitConnectionResponse;
using client_server_protocol::LoginResponse;
using client_server_protocol::NetworkMessage;
using client_server_protocol::NetworkMessageType;
using Holder = ConnectionAccount::Holder;

namespace tcp_connection_impl
{
namespace
{
// The socket is given at most this much at a time; the rest waits in the worker's queue, where
// the output bound counts it and the next flush takes it.
constexpr qint64 SocketWriteWindow = 4 * 1024 * 1024;
// Made and not yet wholly deleted, socket included, on every thread (liveCount).
std::atomic<int> liveWorkers{0};
std::atomic<void (*)()> largeFrameReleaseObserver{nullptr};
// A GreenTimer times out up to this long before its interval (GreenTimer.h): a use of the shared
// timer whose deadline lies this close is due in the same tick, as its own timer would be.
constexpr qint64 GreenTimerEarlyMs = 25;

// Queued on the main thread in the order of the calls, as a queued signal would be.
template <typename Call>
void reportToConnection(const std::shared_ptr<InboundQueueGauge>& queue, Call call)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [queue, call = std::move(call)] {
            if (TcpConnection* connection = queue->connection)
                call(connection);
        },
        Qt::QueuedConnection);
}
}

int TcpSocketWorker::liveCount()
{
    return liveWorkers.load();
}

void TcpSocketWorker::setLargeFrameReleaseObserver(void (*observer)())
{
    largeFrameReleaseObserver.store(observer);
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

void InboundQueueGauge::releaseInput(qint64 bytes)
{
    const std::lock_guard<std::mutex> lock(m_accountMutex);
    if (m_account)
        m_account->add(Holder::Input, -bytes);
}

void InboundQueueGauge::setUserId(qint64 userId)
{
    const std::lock_guard<std::mutex> lock(m_accountMutex);
    if (m_account)
        m_account->setUserId(userId);
}

TcpSocketWorker::TcpSocketWorker(QTcpSocket* socket) : m_socket(socket), m_account(ConnectionAccount::of(socket))
{
    m_socket->setParent(this);
    m_inboundQueue->m_account = m_account;
    liveWorkers.fetch_add(1);
}

TcpSocketWorker::~TcpSocketWorker()
{
    if (m_isNotedForSweep)
        m_bufferSweep->forget(this);
    {
        // The account goes with the socket.
        const std::lock_guard<std::mutex> lock(m_inboundQueue->m_accountMutex);
        m_inboundQueue->m_account = nullptr;
    }
    delete m_socket;
    // Last: a worker counted as gone has released its socket's charges and admission too.
    liveWorkers.fetch_sub(1);
}

void TcpSocketWorker::init()
{
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // Bytes the worker does not take stay in the kernel, where the TCP window holds the sender.
    m_socket->setReadBufferSize(m_readSize);
    SocketBufferRelease::useReadBlocksOfTheirUse(m_socket);
    if (qobject_cast<QSslSocket*>(m_socket))
        m_plainSocket = m_socket->findChild<QTcpSocket*>(QString(), Qt::FindDirectChildrenOnly);
    // The handshake's last records (the session tickets) may still wait in the socket: they leave
    // now, before any slot is connected, and their write blocks (about 23 KB) go with them. A
    // client that sends at once keeps its connection too busy for the sweep to take them.
    m_socket->flush();
    SocketBufferRelease::releaseEmptyBuffers(m_socket);
    m_timer = new GreenTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &GreenTimer::timeout, this, &TcpSocketWorker::onTimerDue);
    startSilenceLimit();
    connect(m_socket, &QTcpSocket::readyRead, this, &TcpSocketWorker::onSocketReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &TcpSocketWorker::onSocketDisconnectedFromHost);
    if (auto* sslSocket = qobject_cast<QSslSocket*>(m_socket))
        connect(sslSocket, &QSslSocket::encryptedBytesWritten, this, &TcpSocketWorker::onEncryptedBytesWritten);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &TcpSocketWorker::onBytesWritten);
    QTimer::singleShot(0, this, &TcpSocketWorker::onSocketReadyRead);
    // The blocks the handshake used.
    noteBufferUse();
    // The peer may have gone while the socket was being handed over.
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        QTimer::singleShot(0, this, &TcpSocketWorker::onSocketDisconnectedFromHost);
}

void TcpSocketWorker::takeMessages(QByteArray& inBuffer, bool& isCompressionAllowed,
                                   const std::function<void(NetworkMessage*)>& deliver)
{
    takeMessages(inBuffer, isCompressionAllowed, [&deliver](NetworkMessage* message, qint64) { deliver(message); }, {});
}

bool TcpSocketWorker::takeMessages(QByteArray& inBuffer, bool& isCompressionAllowed,
                                   const std::function<void(NetworkMessage*, qint64)>& deliver,
                                   const std::function<bool()>& wantsMore, int maxDataLength)
{
    for (;;) {
        if (wantsMore && !wantsMore())
            return true;
        DataFrame::ReadStatus status;
        const DataFrame frame = DataFrame::readFrom(inBuffer, maxDataLength, status);
        if (status == DataFrame::ReadStatus::Incomplete)
            return false;
        if (status == DataFrame::ReadStatus::Dropped)
            continue;
        // The reader looks for the frame behind a bad length with the full limit, whatever the
        // caller gave; a frame found so is refused here as the reader refuses the one before it.
        if (frame.data().size() > maxDataLength) {
            qCritical().noquote() << "Invalid dataLength:" << frame.data().size();
            continue;
        }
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
    startSilenceLimit();
    noteBufferUse();
    if (m_maxDataLength < DataFrame::MaxDataLength && m_inboundQueue->isSessionBound.load())
        liftPreSessionLimit();
    readAvailable();
    chargeHeld();
}

void TcpSocketWorker::readAvailable()
{
    InboundQueueGauge& queue = *m_inboundQueue;
    const auto deliver = [this, &queue](NetworkMessage* message, qint64 frameBytes) {
        queue.messages.fetch_add(1);
        queue.bytes.fetch_add(frameBytes);
        if (m_account)
            m_account->add(Holder::Input, frameBytes);
        // `frameBytes` is what the message counts in the inbound queue's byte bound and the ledger;
        // a message its connection no longer takes is released as one it handled.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [queue = m_inboundQueue, message = QSharedPointer<NetworkMessage>(message), frameBytes] {
                if (TcpConnection* connection = queue->connection)
                    connection->onNetworkMessageCreated(message, frameBytes);
                else
                    queue->releaseInput(frameBytes);
            },
            Qt::QueuedConnection);
    };
    const auto wantsMore = [this, &queue] { return !queue.isOverBound() && !isOversizeFrameAhead(); };
    // Bytes are read only once the buffer holds no whole frame, so it never holds more than one
    // partial frame and one read, however quickly the main thread drains the queue in between.
    for (bool isFirst = true;; isFirst = false) {
        if (mustPauseReading())
            return;
        // The ledger is asked once a pass and whenever it was told of more held.
        if ((chargeHeld() || isFirst) && mustPauseForLedger())
            return;
        if (skipOversizeFrame()) {
            if (m_socket->bytesAvailable() > 0)
                continue;
            if (m_inBuffer.isEmpty())
                m_inBuffer = QByteArray();
            return;
        }
        if (takeMessages(m_inBuffer, m_isCompressionAllowed, deliver, wantsMore, m_maxDataLength))
            continue;
        if (m_socket->bytesAvailable() <= 0) {
            // Every frame read has left: the next read gets a buffer sized for it anyway.
            if (m_inBuffer.isEmpty())
                m_inBuffer = QByteArray();
            return;
        }
        readIntoBuffer();
    }
}

bool TcpSocketWorker::isOversizeFrameAhead() const
{
    if (m_maxDataLength >= DataFrame::MaxDataLength || m_inBuffer.size() < DataFrame::HeaderSize
        || !m_inBuffer.startsWith(DataFrame::signature()))
        return false;
    // A length past what any frame may carry is no frame: the reader drops its signature and
    // searches on, so a frame inside those bytes is still found.
    const qint32 dataLength = qFromLittleEndian<qint32>(m_inBuffer.constData() + DataFrame::signature().size());
    return dataLength > m_maxDataLength && dataLength <= DataFrame::MaxDataLength;
}

bool TcpSocketWorker::skipOversizeFrame()
{
    if (m_oversizeBytesLeft == 0) {
        if (!isOversizeFrameAhead())
            return false;
        const qint32 dataLength = qFromLittleEndian<qint32>(m_inBuffer.constData() + DataFrame::signature().size());
        qCritical().noquote() << "Invalid dataLength:" << dataLength << "(a connection without a session may send"
                              << m_maxDataLength << "bytes). The frame is skipped.";
        m_oversizeBytesLeft = DataFrame::HeaderSize + qint64(dataLength);
    }
    const qint64 buffered = qMin<qint64>(m_oversizeBytesLeft, m_inBuffer.size());
    m_inBuffer.remove(0, buffered);
    m_oversizeBytesLeft -= buffered;
    if (m_oversizeBytesLeft > 0)
        m_oversizeBytesLeft -= qMax<qint64>(0, m_socket->skip(qMin(m_oversizeBytesLeft, m_socket->bytesAvailable())));
    return m_oversizeBytesLeft > 0;
}

void TcpSocketWorker::liftPreSessionLimit()
{
    m_maxDataLength = DataFrame::MaxDataLength;
    m_readSize = SocketReadBufferSize;
    m_socket->setReadBufferSize(m_readSize);
}

void TcpSocketWorker::liftPreSessionLimitFor(const NetworkMessage& outgoing)
{
    bool isSuccess = false;
    if (outgoing.type() == NetworkMessageType::LoginResponse)
        isSuccess = static_cast<const LoginResponse&>(outgoing).status() == LoginResponseStatus::Success;
    else if (outgoing.type() == NetworkMessageType::InitConnectionResponse)
        isSuccess = static_cast<const InitConnectionResponse&>(outgoing).status()
                    == InitConnectionResponse::Status::StatusSuccess;
    if (isSuccess)
        liftPreSessionLimit();
}

void TcpSocketWorker::noteBufferUse()
{
    m_hasUsedBuffers = true;
    if (m_isNotedForSweep || !m_bufferSweep)
        return;
    m_isNotedForSweep = true;
    m_bufferSweep->note(this);
}

bool TcpSocketWorker::releaseBuffersIfIdle()
{
    if (m_isDisconnected) {
        m_isNotedForSweep = false;
        return true;
    }
    // Used since the last sweep, or output still on its way: looked at again next time.
    if (m_hasUsedBuffers || pendingOutputBytes() > 0) {
        m_hasUsedBuffers = false;
        return false;
    }
    m_isNotedForSweep = false;
    // A partial frame stays; an empty buffer gives back the block of the last read.
    if (m_inBuffer.isEmpty())
        m_inBuffer = QByteArray();
    // The queue keeps the room of its longest burst until it is replaced.
    m_outBuffer = QList<QByteArray>();
    SocketBufferRelease::releaseEmptyBuffers(m_socket);
    chargeHeld();
    if (std::exchange(m_hasReadLargeFrame, false)) {
        if (void (*observer)() = largeFrameReleaseObserver.load())
            observer();
    }
    return true;
}

void TcpSocketWorker::readIntoBuffer()
{
    const qint64 toRead = qMin(m_socket->bytesAvailable(), m_readSize);
    const qsizetype kept = m_inBuffer.size();
    if (kept >= m_readSize) {
        // A large frame is arriving: grow the one buffer that will hold it.
        m_inBuffer.append(m_socket->read(toRead));
        m_hasReadLargeFrame = m_hasReadLargeFrame || m_inBuffer.size() >= LargeFrameBytes;
        notePeak();
        return;
    }
    // The rest of a frame moves to a buffer sized for this read, so a buffer that once held a
    // large frame, or many small ones, is not kept.
    QByteArray next(kept + toRead, Qt::Uninitialized);
    memcpy(next.data(), m_inBuffer.constData(), size_t(kept));
    const qint64 got = m_socket->read(next.data() + kept, toRead);
    next.truncate(kept + qMax<qint64>(got, 0));
    m_inBuffer = std::move(next);
    notePeak();
}

void TcpSocketWorker::notePeak()
{
    if (m_inBuffer.size() > m_inboundQueue->receiveBufferPeak.load())
        m_inboundQueue->receiveBufferPeak.store(m_inBuffer.size());
}

bool TcpSocketWorker::isOutputOverReadBound() const
{
    return pendingOutputBytes() > ReadPauseOutputBytes || m_outBuffer.size() > ReadPauseOutputFrames;
}

bool TcpSocketWorker::mustPauseReading()
{
    m_isPausedForOutput = isOutputOverReadBound();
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
    if (queueOutput(message))
        flushQueuedOutput();
}

bool TcpSocketWorker::queueOutput(const OutgoingMessagePtr& message)
{
    if (m_isDisconnected || !message)
        return false;
    const QByteArray& frame = message->frame(m_isCompressionAllowed);
    if (frame.isEmpty())
        return false;
    if (m_maxDataLength < DataFrame::MaxDataLength)
        liftPreSessionLimitFor(message->message());
    if (m_account && m_outBufferSize + frame.size() - m_chargedOutput >= ChargeStep) {
        // Charged before it is queued, so that one large frame cannot take the connection past
        // its bound.
        const qint64 output = m_outBufferSize + frame.size();
        if (m_account->wouldExceed(output - m_chargedOutput)) {
            qCritical().noquote() << "The client does not read: holding" << output
                                  << "bytes to be sent would take it past its bound. The connection is aborted.";
            abortConnection();
            return false;
        }
        m_account->set(Holder::Output, output);
        m_chargedOutput = output;
    }
    m_outBuffer.push_back(frame);
    m_outBufferSize += frame.size();
    const qint64 pending = pendingOutputBytes();
    if (pending > OutputAbortLimit) {
        qCritical().noquote() << "The client does not read: more than" << OutputAbortLimit
                              << "bytes wait to be sent. The connection is aborted.";
        abortConnection();
        return false;
    }
    if (pending > OutputFlushLimit) {
        qCritical().noquote() << "Unable to send networkMessage to client because m_outBuffer is full.";
        return false;
    }
    if (m_isFlushDue)
        return false;
    m_isFlushDue = true;
    return true;
}

void TcpSocketWorker::flushQueuedOutput()
{
    if (!m_isFlushDue)
        return;
    m_isFlushDue = false;
    flushOutBuffer();
}

void TcpSocketWorker::flushOutBuffer()
{
    if (m_isDisconnected)
        return;
    // The socket's flush reports written bytes at once, and their handlers flush again: that
    // nested call only asks this one to go round once more.
    if (m_isFlushing) {
        m_isFlushAgain = true;
        return;
    }
    const QScopedValueRollback<bool> flushing(m_isFlushing, true);
    noteBufferUse();
    do {
        m_isFlushAgain = false;
        qint64 held = pendingOutputBytes() - m_outBufferSize;
        while (!m_outBuffer.isEmpty() && held < SocketWriteWindow) {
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
            m_outBuffer.removeFirst();
        }
        // What was queued since the last flush leaves now, as one TLS record and one write where
        // it fits, not with the socket's own deferred flush and write notification one pass later.
        if (held > 0)
            m_socket->flush();
    } while (m_isFlushAgain && !m_isDisconnected);
    if (m_isDisconnected)
        return;
    chargeHeld();
    if (!m_outBuffer.isEmpty() && !m_isFlushRetryArmed) {
        qDebug().noquote() << "Not all data has been sent to the client. Another flushOutBuffer call will be made.";
        startFlushRetry();
    }
    // disconnectFromHost waits for what the socket still holds.
    if (m_isClosing && m_outBuffer.isEmpty())
        m_socket->disconnectFromHost();
}

void TcpSocketWorker::closeAfterOutput()
{
    m_isClosing = true;
    m_isFlushDue = false;
    if (m_isDisconnected) {
        deleteLater();
        return;
    }
    m_isSilenceLimitArmed = false;
    armTimer();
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

void TcpSocketWorker::onEncryptedBytesWritten()
{
    if (!m_outBuffer.isEmpty())
        flushOutBuffer();
    onBytesWritten();
}

void TcpSocketWorker::onBytesWritten()
{
    chargeHeld();
    if (m_isPausedForOutput && !isOutputOverReadBound())
        resumeReading();
}

bool TcpSocketWorker::chargeHeld()
{
    if (!m_account)
        return false;
    const auto charge = [this](Holder holder, qint64 now, qint64& charged) {
        if (now == charged || (now != 0 && qAbs(now - charged) < ChargeStep))
            return false;
        m_account->add(holder, now - charged);
        charged = now;
        return true;
    };
    qint64 socket = m_socket->bytesToWrite() + m_socket->bytesAvailable();
    if (auto* sslSocket = qobject_cast<QSslSocket*>(m_socket))
        socket += sslSocket->encryptedBytesToWrite();
    if (m_plainSocket)
        socket += m_plainSocket->bytesAvailable();
    // Each holder in turn: all three must be brought up to date.
    bool isTold = charge(Holder::Input, m_inBuffer.size(), m_chargedInBuffer);
    isTold = charge(Holder::Output, m_outBufferSize, m_chargedOutput) || isTold;
    isTold = charge(Holder::Socket, socket, m_chargedSocket) || isTold;
    return isTold;
}

bool TcpSocketWorker::mustPauseForLedger()
{
    if (!m_account)
        return false;
    if (!m_account->isOverBound()) {
        // Back within its bounds: the grace period starts afresh next time.
        if (m_isPausedForLedger)
            m_account->isOverBoundPastGrace();
        m_isPausedForLedger = false;
        return false;
    }
    if (!m_isPausedForLedger) {
        m_isPausedForLedger = true;
        // Starts the grace period.
        m_account->isOverBoundPastGrace();
    }
    if (!m_isLedgerCheckArmed)
        startLedgerCheck();
    return true;
}

void TcpSocketWorker::onLedgerCheckDue()
{
    if (!m_isPausedForLedger || m_isDisconnected || m_isClosing)
        return;
    if (m_account->isOverBoundPastGrace()) {
        qCritical().noquote() << "The connection held more than its bound for longer than"
                              << m_account->bounds().graceMs << "ms. The connection is aborted.";
        abortConnection();
        return;
    }
    readAvailable();
    chargeHeld();
}

void TcpSocketWorker::startSilenceLimit()
{
    m_silenceLimitAt = GreenTimerContext::now() + TcpIntervals::current().silenceLimitMs;
    m_isSilenceLimitArmed = true;
    armTimer();
}

void TcpSocketWorker::startLedgerCheck()
{
    m_ledgerCheckAt = GreenTimerContext::now() + TcpIntervals::current().ledgerRecheckMs;
    m_isLedgerCheckArmed = true;
    armTimer();
}

void TcpSocketWorker::startFlushRetry()
{
    m_flushRetryAt = GreenTimerContext::now() + TcpIntervals::current().flushRetryMs;
    m_isFlushRetryArmed = true;
    armTimer();
}

void TcpSocketWorker::armTimer()
{
    if (!m_isSilenceLimitArmed && !m_isFlushRetryArmed && !m_isLedgerCheckArmed) {
        m_timer->stop();
        return;
    }
    qint64 at = std::numeric_limits<qint64>::max();
    if (m_isSilenceLimitArmed)
        at = m_silenceLimitAt;
    if (m_isFlushRetryArmed)
        at = qMin(at, m_flushRetryAt);
    if (m_isLedgerCheckArmed)
        at = qMin(at, m_ledgerCheckAt);
    // A read while a retry waits leaves the timer alone.
    if (at == m_timerAt && m_timer->isActive())
        return;
    m_timerAt = at;
    m_timer->start(at - GreenTimerContext::now());
}

void TcpSocketWorker::onTimerDue()
{
    const qint64 now = GreenTimerContext::now();
    const bool isRetryDue = m_isFlushRetryArmed && m_flushRetryAt - GreenTimerEarlyMs < now;
    const bool isSilenceDue = m_isSilenceLimitArmed && m_silenceLimitAt - GreenTimerEarlyMs < now;
    const bool isLedgerCheckDue = m_isLedgerCheckArmed && m_ledgerCheckAt - GreenTimerEarlyMs < now;
    m_isFlushRetryArmed = m_isFlushRetryArmed && !isRetryDue;
    m_isSilenceLimitArmed = m_isSilenceLimitArmed && !isSilenceDue;
    m_isLedgerCheckArmed = m_isLedgerCheckArmed && !isLedgerCheckDue;
    armTimer();
    // Both due in one tick: in the order of their deadlines, as two timers would fire.
    const bool isSilenceFirst = isSilenceDue && (!isRetryDue || m_silenceLimitAt < m_flushRetryAt);
    if (isSilenceFirst)
        onPingTimeout();
    if (isRetryDue)
        flushOutBuffer();
    if (isSilenceDue && !isSilenceFirst)
        onPingTimeout();
    if (isLedgerCheckDue)
        onLedgerCheckDue();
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
    chargeHeld();
    // abort() reports disconnected only for a socket that was still connected.
    onSocketDisconnectedFromHost();
}

void TcpSocketWorker::onSocketDisconnectedFromHost()
{
    if (m_isDisconnected)
        return;
    m_isDisconnected = true;
    m_isSilenceLimitArmed = false;
    m_isFlushRetryArmed = false;
    m_isLedgerCheckArmed = false;
    m_timer->stop();
    qDebug().noquote() << "Disconnected From Host.";
    if (m_isClosing)
        deleteLater();
    else
        reportToConnection(m_inboundQueue, [](TcpConnection* to) { to->onDisconnectedFromHost(); });
}
}

#include "moc_TcpSocketWorker.cpp"
