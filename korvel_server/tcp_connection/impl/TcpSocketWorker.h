#pragma once

// The socket side of one binary client connection, on a worker thread: cuts DataFrame frames out
// of the received bytes, parses them into messages, frames and writes outgoing messages through a
// bounded output queue, and closes the connection after the silence limit.
//
// Thread: constructed on the main thread, then moved to a TcpSocketWorkerThread; from init on,
// every slot runs there. It never touches main-thread objects: messages leave as calls queued to
// the main thread, each in an owning handle, which reach its connection only while the connection
// exists (InboundQueueGauge::connection), and messages arrive through its thread's
// SocketWorkerOutbox (start, messages, close in the main thread's order), which queues them with
// queueOutput and flushes once per drain, so a connection's messages of one drain leave in one
// write.
//
// Output bound: while the bytes not yet sent (queued here plus held by the socket) stay at most
// OutputFlushLimit, every new message is flushed; above it a message is queued with a critical
// line and no flush; above OutputAbortLimit the connection is aborted, so a client that never
// reads cannot grow server memory. A failed write aborts the connection as well.
//
// Input bound: the worker stops reading its socket while more than MaxQueuedMessages decoded
// messages (or MaxQueuedBytes of their frames) wait for the main thread, or more than
// ReadPauseOutputBytes (or ReadPauseOutputFrames queued frames) wait to be sent, and resumes once
// both are back under their bounds. It reads from the socket only when its receive buffer holds
// no whole frame, at most SocketReadBufferSize at a time, and the socket's own read buffer is
// bounded too, so the TCP window slows the sender and a flood of requests costs a bounded amount
// of memory per connection.
//
// Ledger: what the connection holds is charged to its socket's ConnectionAccount (none for a
// socket never admitted): as Input the frames handed to the main thread and not yet handled and
// the receive buffer, as Output the queue, as Socket what the TLS socket and the TCP socket inside
// show they hold (to write, encrypted to write, read). Charges move in steps of ChargeStep, so
// traffic of small messages never takes the ledger's lock, and go to zero when the bytes leave.
// A frame whose charge would take the connection past a bound of the ledger is not queued: the
// connection is aborted as at OutputAbortLimit. While the ledger finds the connection over a bound
// the worker reads nothing; it looks again every TcpIntervals::ledgerRecheckMs, reads on once
// back within bounds and aborts a connection still over past the ledger's grace period, as a
// silent one is.
//
// Before a session is bound: a frame over PreSessionMaxDataLength, up to DataFrame::MaxDataLength,
// is refused with the frame reader's "Invalid dataLength:" line, and the bytes its header
// announces are skipped as they arrive, neither held nor scanned (nor logged again as garbage); a
// header announcing more than any frame may carry is a bad header as after a session, whose
// signature the reader drops before it searches on. The socket is read in blocks of
// that size, so a connection that has not logged in holds little memory however much it sends,
// and each of its oversize frames costs one log line. The limit
// rises to DataFrame::MaxDataLength when a successful login or init-connection answer leaves for
// the client (in the order of the output, so every frame the client sends after it is read under
// the full limit) or when the connection is bound to a session.
//
// Memory: an idle connection keeps no buffer blocks. The socket's read blocks are sized by each
// read and freed once read out, and so is the worker's input buffer; once the connection has
// neither read nor written for a whole TcpIntervals::idleBufferReleaseMs, its thread's
// SocketBufferSweep has the worker give back the empty write blocks of the socket and its output
// queue (SocketBufferRelease). A busy connection keeps its write blocks, so the sweep costs
// nothing per message; those the handshake used go at init. Nothing of the worker allocates
// before it is used. A release after a frame of LargeFrameBytes or more is announced to the large
// frame release observer, which has the allocator give those pages back.
//
// Close: when its connection goes, the worker reads nothing more, writes out every frame still
// queued, closes the socket in order (TLS close, then TCP, after the socket's own buffer has
// drained) and deletes itself; a client that has not taken the output within
// TcpIntervals::closeLingerMs is aborted. So the last answers before a close (a logout's) reach
// the client.

#include <tcp_connection/OutgoingMessage.h>

#include <qtaux_core/serialization/DataFrame.h>

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSharedPointer>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class ConnectionAccount;
class GreenTimer;
class QTcpSocket;
class TcpConnection;

namespace tcp_connection_impl
{
class SocketBufferSweep;

// The decoded messages of one connection that its worker has handed to the main thread and the
// main thread has not yet dispatched; shared by both threads.
struct InboundQueueGauge
{
    std::atomic<qint64> messages{0};
    std::atomic<qint64> bytes{0};
    // Set by the worker when it stops reading for this queue; whoever clears it resumes reading.
    std::atomic<bool> isReadingPaused{false};
    // The most bytes the worker's receive buffer has held.
    std::atomic<qint64> receiveBufferPeak{0};
    // Set by the main thread when the connection is bound to a user session.
    std::atomic<bool> isSessionBound{false};
    // Main thread only: the connection the worker reports to, null once it is going, so that a
    // report still on its way is dropped. A call queued per report, not a signal connection per
    // connection.
    TcpConnection* connection = nullptr;

    bool isOverBound() const;
    bool isDrained() const;

    // For the main thread, which may outlive the socket (and so the account) at shutdown: the
    // socket's ConnectionAccount, if any, while it exists. Releases what the main thread took off
    // the queue; binds the charges to the account of a logged-in user (-1: none).
    void releaseInput(qint64 bytes);
    void setUserId(qint64 userId);

private:
    friend class TcpSocketWorker;
    std::mutex m_accountMutex;
    ConnectionAccount* m_account = nullptr;
};

class TcpSocketWorker : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 OutputFlushLimit = 41943040;
    static constexpr qint64 OutputAbortLimit = 2 * OutputFlushLimit;
    static constexpr quint16 CompressionMark = 0x7f00;
    static constexpr qint64 MaxQueuedMessages = 256;
    static constexpr qint64 MaxQueuedBytes = 16 * 1024 * 1024;
    static constexpr qint64 ReadPauseOutputBytes = 8 * 1024 * 1024;
    // Small answers cost several times their bytes while they wait one by one in the queue.
    static constexpr qint64 ReadPauseOutputFrames = 16384;
    // The TLS layer pulls at most what the socket's read buffer takes at a time into OpenSSL's
    // input buffer, which keeps the size of its largest fill for the connection's life: so a
    // connection that once read a frame of megabytes holds this much of it when idle, not the
    // frame's size.
    static constexpr qint64 SocketReadBufferSize = 64 * 1024;
    // The largest session-less request a client sends, every field at its longest, is a login with
    // a 4096-character device token: 4378 bytes (a handshake listing every message type 866, a
    // self-registration 601). The limit leaves room for passwords of thousands of characters.
    static constexpr int PreSessionMaxDataLength = 32 * 1024;
    static constexpr qint64 ChargeStep = 16 * 1024;
    // A frame at least this large, once its connection is idle, is announced to the large frame
    // release observer (TcpConnectionPool::setLargeFrameReleaseObserver).
    static constexpr qint64 LargeFrameBytes = 1024 * 1024;
    static void setLargeFrameReleaseObserver(void (*observer)());
    // One TLS record's plain text: a connection without a session holds a few of them at most.
    static constexpr qint64 PreSessionReadBufferSize = 16 * 1024;

    // Becomes the socket's parent; nothing else happens until init runs on the worker thread.
    explicit TcpSocketWorker(QTcpSocket* socket);
    ~TcpSocketWorker() override;

    // Workers not yet deleted (with their sockets), on any thread. Tests wait for none before the
    // next case: a worker that logs its close while Qt Test moves to the next case can crash Qt
    // Test's logger.
    static int liveCount();

    // Called once, queued, on the worker thread right after the move.
    Q_INVOKABLE void init();
    // Called once, queued, when the connection is destroyed: after every message it sent before.
    Q_INVOKABLE void closeAfterOutput();

    // The receive pipeline without the socket: takes every whole frame from `inBuffer`, parses it
    // and hands each message to `deliver` (which owns it), updating `isCompressionAllowed` from
    // every handshake. Frames that do not parse are logged and skipped; a damaged frame never
    // stops the frames behind it. With `wantsMore`, it is asked before each frame and false leaves
    // the rest in `inBuffer` and returns true; false means no whole frame is left. `deliver` also
    // gets the frame's data size.
    static void takeMessages(QByteArray& inBuffer, bool& isCompressionAllowed,
                             const std::function<void(client_server_protocol::NetworkMessage*)>& deliver);
    // Frames over `maxDataLength` are dropped.
    static bool takeMessages(QByteArray& inBuffer, bool& isCompressionAllowed,
                             const std::function<void(client_server_protocol::NetworkMessage*, qint64)>& deliver,
                             const std::function<bool()>& wantsMore, int maxDataLength = DataFrame::MaxDataLength);

    const std::shared_ptr<InboundQueueGauge>& inboundQueue() const { return m_inboundQueue; }

    // Queues the frame without writing it; true when the worker has no flush due yet and the
    // caller must call flushQueuedOutput once it has queued all it has for this worker.
    bool queueOutput(const OutgoingMessagePtr& message);
    // Gives the socket what is queued (within the write window) and pushes it out.
    void flushQueuedOutput();

    // The sweep of the worker's thread; set before the worker moves there.
    void setBufferSweep(SocketBufferSweep* sweep) { m_bufferSweep = sweep; }
    // Called by the sweep: false while the buffers were used since its last call or output is
    // still on its way; otherwise gives back the empty blocks and returns true (no longer noted).
    bool releaseBuffersIfIdle();

public Q_SLOTS:
    void onSocketReadyRead();
    void flushOutBuffer();
    void onSocketDisconnectedFromHost();
    // Queues and flushes at once.
    void sendToClient(OutgoingMessagePtr message);
    void onPingTimeout();
    // Queued by the main thread once the inbound queue has drained, and run whenever output left.
    void resumeReading();

private Q_SLOTS:
    void onEncryptedBytesWritten();
    void onBytesWritten();
    void onTimerDue();

private:
    // The silence limit and the write retry share one GreenTimer, set for the earlier of their
    // deadlines; each fires as its own timer started at the same moment would.
    void startSilenceLimit();
    void startFlushRetry();
    void armTimer();
    qint64 pendingOutputBytes() const;
    bool isOutputOverReadBound() const;
    // Takes the frames buffered and reads on while no bound holds it back.
    void readAvailable();
    // Appends at most SocketReadBufferSize bytes of the socket to the receive buffer.
    void readIntoBuffer();
    void notePeak();
    // True when reading must wait: the inbound queue or the output is over its bound.
    bool mustPauseReading();
    void abortConnection();
    // Brings the ledger's charges up to what is held now, where they moved by a step or more, or
    // went to zero; true when the ledger was told.
    bool chargeHeld();
    // The ledger finds the connection over a bound: reading waits for the next check.
    bool mustPauseForLedger();
    void onLedgerCheckDue();
    void startLedgerCheck();
    // Marks the buffers in use, so the sweep leaves them until a quiet interval: a flag test on
    // every read and write, a list entry only for the first since the last release.
    void noteBufferUse();
    // The frame limit and read size of a connection with a session, from now on.
    void liftPreSessionLimit();
    // The receive buffer starts with the header of a frame over the current limit and within the
    // full one.
    bool isOversizeFrameAhead() const;
    // Drops what is buffered and readable of an oversize frame; true while more of it is to come.
    bool skipOversizeFrame();
    void liftPreSessionLimitFor(const client_server_protocol::NetworkMessage& outgoing);

    QTcpSocket* m_socket;
    bool m_isCompressionAllowed = false;
    int m_maxDataLength = PreSessionMaxDataLength;
    qint64 m_readSize = PreSessionReadBufferSize;
    // Bytes of a refused oversize frame still to skip.
    qint64 m_oversizeBytesLeft = 0;
    QByteArray m_inBuffer;
    // Frames not yet given to the socket; the front one may be partly written.
    QList<QByteArray> m_outBuffer;
    qint64 m_outBufferSize = 0;
    GreenTimer* m_timer = nullptr;
    // When each of the timer's two uses is due (GreenTimerContext::now()), while it is armed.
    qint64 m_silenceLimitAt = 0;
    qint64 m_flushRetryAt = 0;
    // The deadline the timer was last started for.
    qint64 m_timerAt = 0;
    bool m_isSilenceLimitArmed = false;
    bool m_isFlushRetryArmed = false;
    bool m_isDisconnected = false;
    const std::shared_ptr<InboundQueueGauge> m_inboundQueue = std::make_shared<InboundQueueGauge>();
    bool m_isPausedForOutput = false;
    bool m_isClosing = false;
    bool m_isFlushDue = false;
    bool m_isFlushing = false;
    bool m_isFlushAgain = false;
    ConnectionAccount* m_account = nullptr;
    // The TCP socket a TLS socket reads and writes through, for what it holds.
    QTcpSocket* m_plainSocket = nullptr;
    qint64 m_chargedInBuffer = 0;
    qint64 m_chargedOutput = 0;
    qint64 m_chargedSocket = 0;
    bool m_isPausedForLedger = false;
    // Read a frame of LargeFrameBytes or more since the last release.
    bool m_hasReadLargeFrame = false;
    bool m_isLedgerCheckArmed = false;
    qint64 m_ledgerCheckAt = 0;
    SocketBufferSweep* m_bufferSweep = nullptr;
    // Read or written since the sweep last looked; noted in the sweep's list.
    bool m_hasUsedBuffers = false;
    bool m_isNotedForSweep = false;
};
}
