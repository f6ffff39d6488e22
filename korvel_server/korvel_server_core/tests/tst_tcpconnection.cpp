// Binary client connections over real TLS on 127.0.0.1: the worker's framing, compression switch,
// silence limit and output bound, the pool's and list's tables, and the output path from the
// main thread to the workers (gathered per thread, held by the commit gate).

#include "TlsTestPeer.h"

#include <tcp_connection/TcpConnectionList.h>
#include <tcp_connection/TcpConnectionPool.h>
#include <tcp_connection/TcpIntervals.h>
#include <tcp_connection/TcpOutputBatch.h>
#include <tcp_connection/impl/SocketBufferRelease.h>
#include <tcp_connection/impl/TcpSocketWorker.h>
#include <tcp_connection/impl/TcpSocketWorkerThread.h>

#include <client_server_protocol/src/ConnectionMessages.h>
#include <client_server_protocol/src/TextMessageMessages.h>
#include <qtaux_core/serialization/DataFrame.h>
#include <qtaux_network/TcpListener.h>
#include <storage/CommitGate.h>

#include <test_support/LogCapture.h>
#include <test_support/TestMain.h>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <malloc.h>
#include <optional>
#include <vector>

using client_server_protocol::CreateTextMessageResponse;
using client_server_protocol::HandshakeRequest;
using client_server_protocol::NetworkMessage;
using client_server_protocol::NetworkMessageType;
using client_server_protocol::Request;
using client_server_protocol::ResponseErrorCode;
using client_server_protocol::ServerErrorEvent;
using client_server_protocol::UdpCryptKeyChangedEvent;
using tcp_connection_impl::TcpSocketWorker;

namespace
{
HandshakeRequest handshake(int requestId, const FlatSet<qint16>& types = {1, 2})
{
    return HandshakeRequest(requestId, 21, HostPort(QStringLiteral("127.0.0.1"), 1), types);
}

struct Received
{
    int type;
    int requestId;
    TcpConnection* connection;
};

// An envelope whose DataFrame payload is exactly `size` bytes: a UDP key event with filler.
QByteArray envelopeOfSize(qsizetype size)
{
    const qsizetype overhead = UdpCryptKeyChangedEvent(QByteArray()).toByteArray(false).size();
    QByteArray filler(size - overhead, 'k');
    QByteArray envelope = UdpCryptKeyChangedEvent(filler).toByteArray(false);
    // The length prefix of the filler may grow by a byte or more; shrink the filler to match.
    while (envelope.size() > size) {
        filler.chop(envelope.size() - size);
        envelope = UdpCryptKeyChangedEvent(filler).toByteArray(false);
    }
    return envelope;
}

// A sanitizer's allocator takes the blocks: glibc's figures then stay still.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KORVEL_TEST_HEAP_SANITIZED
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(KORVEL_TEST_HEAP_SANITIZED)
constexpr bool kHeapIsGlibcs = false;
#else
constexpr bool kHeapIsGlibcs = true;
#endif

// Why the socket buffers this process keeps cannot be measured in this build, or null.
const char* whySocketBuffersCannotBeMeasured()
{
    if (!tcp_connection_impl::SocketBufferRelease::isAvailable())
        return "built without Qt's private headers: the socket buffers are kept";
    if (!kHeapIsGlibcs)
        return "the heap is a sanitizer's: glibc's figures do not count it";
    return nullptr;
}

// Bytes this process has taken from malloc and not given back, over every thread's arena.
qint64 heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return qint64(info.uordblks + info.hblkhd);
}

QByteArray frameWithData(const QByteArray& data)
{
    QByteArray frame = DataFrame::signature();
    const qint32 length = qint32(data.size());
    const qint32 checksum = DataFrame::checksum(data);
    frame.append(reinterpret_cast<const char*>(&length), 4);
    frame.append(reinterpret_cast<const char*>(&checksum), 4);
    return frame + data;
}

// A small event that says who it is for and which one it is.
UdpCryptKeyChangedEvent tagged(int client, int sequence)
{
    return UdpCryptKeyChangedEvent(QByteArray("c") + QByteArray::number(client) + "-" + QByteArray::number(sequence));
}

// How a test hands a list of messages to its connections.
enum class Handing { OneByOne, OneBatch, BatchPerRound };
}
Q_DECLARE_METATYPE(Handing)

class tst_TcpConnection : public QObject
{
    Q_OBJECT

private:
    struct Link
    {
        std::unique_ptr<QSslSocket> client;
        TcpConnection* connection = nullptr;
        QByteArray buffer;
    };

    Link connectBinary()
    {
        Link link;
        QSignalSpy created(m_pool.get(), &TcpConnectionPool::connectionCreated);
        link.client = connectTlsClient(m_listener->serverPort(), m_certificate.certificate());
        if (!link.client)
            return link;
        if (created.isEmpty() && !created.wait(30000))
            return link;
        link.connection = created.first().first().value<TcpConnection*>();
        return link;
    }

    QTemporaryDir m_dir;
    SslCertificate m_certificate;
    std::unique_ptr<TcpListener> m_listener;
    std::unique_ptr<TcpConnectionPool> m_pool;
    QList<Received> m_received;
    // The worker thread each connection's socket went to.
    QHash<TcpConnection*, QThread*> m_threadOf;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_certificate = toSslCertificate(makePemPair(m_dir.path(), QStringLiteral("server")));
        QVERIFY(!m_certificate.isNull());
        m_listener = std::make_unique<TcpListener>(HostPort(QStringLiteral("127.0.0.1"), 0),
                                                   m_certificate.certificate(), m_certificate.privateKey());
        // As the server's type detection does: the pool takes a socket whose handshake is done.
        connect(m_listener.get(), &TcpListener::newConnection, this, [this](QTcpSocket* socket) {
            auto* sslSocket = static_cast<QSslSocket*>(socket);
            connect(sslSocket, &QSslSocket::encrypted, this, [this, sslSocket] {
                disconnect(sslSocket, nullptr, this, nullptr);
                // Never from inside the socket's own signal: it goes to another thread.
                QTimer::singleShot(0, this, [this, sslSocket] {
                    TcpConnection* connection = m_pool->createConnection(sslSocket);
                    m_threadOf.insert(connection, sslSocket->thread());
                });
            });
        });
    }

    void init()
    {
        m_pool = std::make_unique<TcpConnectionPool>(nullptr);
        m_received.clear();
        connect(m_pool.get(), &TcpConnectionPool::networkMessage, this,
                [this](const NetworkMessage& message, TcpConnection* connection) {
                    const int requestId = message.isRequest() ? static_cast<const Request&>(message).requestId() : -1;
                    m_received.append({message.type().intValue(), requestId, connection});
                });
    }

    void cleanup()
    {
        m_pool.reset();
        QVERIFY(socketWorkersEnded());
        TcpIntervals::setForTesting(TcpIntervals());
    }

    void workerThreadsAreMadeOnceWithTheFirstConnection()
    {
        Link first = connectBinary();
        QVERIFY(first.connection);
        QCOMPARE(tcp_connection_impl::TcpSocketWorkerThread::threadCount(), qMax(1, QThread::idealThreadCount()));
        Link second = connectBinary();
        QVERIFY(second.connection);
        QCOMPARE(tcp_connection_impl::TcpSocketWorkerThread::threadCount(), qMax(1, QThread::idealThreadCount()));
        QCOMPARE(first.connection->id().size(), 16);
        QVERIFY(first.connection->id() != second.connection->id());
        QCOMPARE(first.connection->clientProtocolVersion(), -1);
        QCOMPARE(first.connection->peerAddress(), QHostAddress(QHostAddress::LocalHost));
    }

    void framesBecomeMessagesInOrder_data()
    {
        QTest::addColumn<QList<QByteArray>>("writes");
        QTest::addColumn<QList<int>>("requestIds");
        const QByteArray one = frameOf(handshake(1));
        const QByteArray two = frameOf(handshake(2));
        QByteArray damaged = frameOf(handshake(9));
        damaged[damaged.size() - 1] = char(damaged.at(damaged.size() - 1) ^ 0x55);
        QTest::newRow("two frames in one write") << QList<QByteArray>{one + two} << QList<int>{1, 2};
        QTest::newRow("one frame split across writes")
            << QList<QByteArray>{one.left(7), one.mid(7, 20), one.mid(27) + two} << QList<int>{1, 2};
        QTest::newRow("a damaged frame before good ones") << QList<QByteArray>{damaged + one + two} << QList<int>{1, 2};
        QTest::newRow("garbage before a frame") << QList<QByteArray>{QByteArray("get / HTTP"), one} << QList<int>{1};
    }

    void framesBecomeMessagesInOrder()
    {
        QFETCH(QList<QByteArray>, writes);
        QFETCH(QList<int>, requestIds);
        Link link = connectBinary();
        QVERIFY(link.connection);
        for (const QByteArray& bytes : writes) {
            link.client->write(bytes);
            link.client->flush();
            QTest::qWait(20);
        }
        QTRY_COMPARE_WITH_TIMEOUT(m_received.size(), requestIds.size(), 30000);
        for (int i = 0; i < requestIds.size(); ++i) {
            QCOMPARE(m_received.at(i).type, int(NetworkMessageType::HandshakeRequest));
            QCOMPARE(m_received.at(i).requestId, requestIds.at(i));
            QCOMPARE(m_received.at(i).connection, link.connection);
        }
    }

    void frameDataLimitIsEightMebibytes_data()
    {
        QTest::addColumn<qsizetype>("dataSize");
        QTest::addColumn<int>("messages");
        QTest::newRow("8388608 data bytes") << qsizetype(8388608) << 1;
        QTest::newRow("8388609 data bytes") << qsizetype(8388609) << 0;
    }

    // Through the worker's own receive pipeline, fed in pieces as a socket gives them.
    void frameDataLimitIsEightMebibytes()
    {
        QFETCH(qsizetype, dataSize);
        QFETCH(int, messages);
        const QByteArray envelope = envelopeOfSize(dataSize);
        QCOMPARE(envelope.size(), dataSize);
        const QByteArray stream = frameWithData(envelope) + frameOf(handshake(5));
        if (messages == 0)
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral(".")));
        QByteArray buffer;
        bool compression = false;
        QList<int> types;
        for (qsizetype at = 0; at < stream.size(); at += 65536) {
            buffer.append(stream.mid(at, 65536));
            TcpSocketWorker::takeMessages(buffer, compression, [&](NetworkMessage* message) {
                types.append(message->type().intValue());
                delete message;
            });
        }
        QList<int> expected;
        if (messages)
            expected.append(int(NetworkMessageType::UdpCryptKeyChangedEvent));
        expected.append(int(NetworkMessageType::HandshakeRequest));
        QCOMPARE(types, expected);
    }

    void floodKeepsTheReceiveBufferAtOneRead_data()
    {
        QTest::addColumn<qsizetype>("dataSize");
        QTest::addColumn<int>("frames");
        QTest::newRow("small frames") << qsizetype(64) << 300000;
        QTest::newRow("64 KiB frames") << qsizetype(65536) << 400;
        QTest::newRow("2 MiB frames") << qsizetype(2 * 1048576) << 12;
    }

    // A client writes as fast as the worker takes its bytes while this thread dispatches at
    // once: the worker stops at its queue bound again and again, and each time the queue has
    // drained before it decides whether to read on. It must take the frames it holds first.
    void floodKeepsTheReceiveBufferAtOneRead()
    {
        QFETCH(qsizetype, dataSize);
        QFETCH(int, frames);
        Link link = connectBinary();
        QVERIFY(link.connection);
        // Bound to a session: without one, frames over 32 KiB are refused.
        link.connection->setUserSessionId(QByteArray(32, 's'));
        const QByteArray frame = frameWithData(envelopeOfSize(dataSize));
        QByteArray chunk;
        for (int i = 0; i < qMax(1, int(1048576 / frame.size())); ++i)
            chunk += frame;
        const int framesPerChunk = int(chunk.size() / frame.size());
        int written = 0;
        const QDeadlineTimer deadline(120000);
        while (m_received.size() < frames && !deadline.hasExpired()) {
            if (written < frames && link.client->bytesToWrite() + link.client->encryptedBytesToWrite() < chunk.size()) {
                link.client->write(chunk);
                written += framesPerChunk;
            }
            QTest::qWait(1);
        }
        QVERIFY2(m_received.size() >= frames, qPrintable(QString::number(m_received.size())));
        const qint64 bound = TcpSocketWorker::SocketReadBufferSize + frame.size();
        QVERIFY2(link.connection->receiveBufferPeak() <= bound,
                 qPrintable(QString::number(link.connection->receiveBufferPeak())));
    }

    void compressionFollowsTheLatestHandshake()
    {
        Link link = connectBinary();
        QVERIFY(link.connection);
        const QByteArray key(4096, 'z');
        const auto sendAndReadMark = [&]() -> QByteArray {
            link.connection->sendToClient(UdpCryptKeyChangedEvent(key));
            const QList<QByteArray> envelopes = readEnvelopes(link.client.get(), link.buffer, 1);
            return envelopes.isEmpty() ? QByteArray() : envelopes.first().left(2);
        };
        const QByteArray mark("\x00\x7f", 2);
        QVERIFY(sendAndReadMark() != mark);
        link.client->write(frameOf(handshake(1, {1, 2, 0x7f00})));
        QTRY_COMPARE_WITH_TIMEOUT(m_received.size(), 1, 30000);
        QCOMPARE(sendAndReadMark(), mark);
        link.client->write(frameOf(handshake(2, {1, 2})));
        QTRY_COMPARE_WITH_TIMEOUT(m_received.size(), 2, 30000);
        QVERIFY(sendAndReadMark() != mark);
    }

    void silentClientIsClosed()
    {
        TcpIntervals intervals;
        intervals.silenceLimitMs = 300;
        TcpIntervals::setForTesting(intervals);
        LogCapture log;
        Link link = connectBinary();
        QVERIFY(link.connection);
        QSignalSpy destroyed(m_pool.get(), &TcpConnectionPool::connectionDestroyed);
        QVERIFY(destroyed.wait(30000));
        QVERIFY(log.texts(QtDebugMsg).contains(QStringLiteral("Ping timeout.")));
        QTRY_COMPARE_WITH_TIMEOUT(link.client->state(), QAbstractSocket::UnconnectedState, 30000);
    }

    void clientThatNeverReadsIsAborted()
    {
        Link link = connectBinary();
        QVERIFY(link.connection);
        link.client->setReadBufferSize(16384);
        QSignalSpy destroyed(m_pool.get(), &TcpConnectionPool::connectionDestroyed);
        LogCapture log;
        const UdpCryptKeyChangedEvent big(QByteArray(1048576, 'b'));
        // Twice the abort limit: the connection must go before all of it is held.
        for (int i = 0; i < 170; ++i)
            link.connection->sendToClient(big);
        QVERIFY(destroyed.wait(60000));
        const QStringList critical = log.texts(QtCriticalMsg);
        const QString full = QStringLiteral("Unable to send networkMessage to client because m_outBuffer is full.");
        QVERIFY2(critical.contains(full), qPrintable(critical.join(QLatin1Char('\n'))));
        const qsizetype firstFull = critical.indexOf(full);
        const qsizetype abort = critical.indexOf(
            QStringLiteral("The client does not read: more than 83886080 bytes wait to be sent. The connection is aborted."));
        QVERIFY(abort > firstFull);
        // Every message after the abort is dropped: no line follows it.
        QCOMPARE(abort, critical.size() - 1);
    }

    // A connection deleted right after its last messages (a logout's answer, then the session's
    // end) closes only when they are written: the client reads every byte, then sees the close.
    // The large message waits partly in the worker's own queue, past what the socket is given.
    void deletedConnectionWritesItsQueuedOutputFirst()
    {
        Link link = connectBinary();
        QVERIFY(link.connection);
        const UdpCryptKeyChangedEvent big(QByteArray(6 * 1048576, 'b'));
        const UdpCryptKeyChangedEvent last("last");
        link.connection->sendToClient(big);
        link.connection->sendToClient(last);
        delete link.connection;
        const QList<QByteArray> envelopes = readEnvelopes(link.client.get(), link.buffer, 3);
        QCOMPARE(envelopes.size(), 2);
        QCOMPARE(envelopes.first(), big.toByteArray(false));
        QCOMPARE(envelopes.last(), last.toByteArray(false));
        QTRY_COMPARE_WITH_TIMEOUT(link.client->state(), QAbstractSocket::UnconnectedState, 30000);
    }

    // Waiting for the client to take the last output is bounded: one that never reads is aborted.
    void closingConnectionWaitsForANonReaderOnlySoLong()
    {
        TcpIntervals intervals;
        intervals.closeLingerMs = 300;
        TcpIntervals::setForTesting(intervals);
        Link link = connectBinary();
        QVERIFY(link.connection);
        link.client->setReadBufferSize(16384);
        LogCapture log;
        // More frames than the socket is given at once: the rest waits for the retry.
        const UdpCryptKeyChangedEvent big(QByteArray(1048576, 'b'));
        for (int i = 0; i < 20; ++i)
            link.connection->sendToClient(big);
        delete link.connection;
        QTRY_VERIFY_WITH_TIMEOUT(log.texts(QtDebugMsg).contains(QStringLiteral("Disconnected From Host.")), 30000);
    }

    // What a connection read leaves nothing behind in its sockets or its worker for the idle
    // sweep to free, and it is served as before: read blocks are sized by each read and freed
    // once read out, those of a request larger than Qt's own block as well.
    void readsLeaveNoSocketBlocksBehind_data()
    {
        QTest::addColumn<int>("links");
        QTest::addColumn<qsizetype>("requestBytes");
        QTest::newRow("30 links, small requests") << 30 << qsizetype(0);
        QTest::newRow("20 links, requests of 64 KB") << 20 << qsizetype(65536);
    }

    void readsLeaveNoSocketBlocksBehind()
    {
        if (const char* why = whySocketBuffersCannotBeMeasured())
            QSKIP(why);
        QFETCH(int, links);
        QFETCH(qsizetype, requestBytes);
        TcpIntervals intervals;
        intervals.idleBufferReleaseMs = 500;
        TcpIntervals::setForTesting(intervals);
        // Two passes of the sweep from a use to the release, and a tick's slack.
        const int sweepMs = int(2.5 * intervals.idleBufferReleaseMs) + 100;
        std::vector<Link> all;
        for (int i = 0; i < links; ++i) {
            all.push_back(connectBinary());
            QVERIFY(all.back().connection);
            // With a session, as requests over 32 KiB need one.
            all.back().connection->setUserSessionId(QByteArray(32, 's'));
        }
        // The blocks the TLS handshakes wrote with go first. (The sweep's timer may still run at
        // the interval of an earlier test: this test comes before the one with the long interval.)
        QTest::qWait(sweepMs);
        const QByteArray request = requestBytes ? frameWithData(envelopeOfSize(requestBytes)) : frameOf(handshake(1));
        for (Link& link : all)
            link.client->write(request);
        QTRY_COMPARE_WITH_TIMEOUT(m_received.size(), qsizetype(links), 60000);
        // The clients' own blocks are not the server's.
        for (Link& link : all)
            tcp_connection_impl::SocketBufferRelease::releaseEmptyBuffers(link.client.get());
        // The sweep frees a block only a whole quiet interval after the read, so it is still
        // held here if the read kept it.
        const qint64 read = heapInUse();
        QTest::qWait(sweepMs);
        const qint64 sweptPerLink = (read - heapInUse()) / links;
        QVERIFY2(sweptPerLink < 4096, qPrintable(QStringLiteral("%1 bytes per link left for the sweep").arg(sweptPerLink)));
        for (int i = 0; i < links; ++i) {
            Link& link = all[size_t(i)];
            link.connection->sendToClient(tagged(i, 1));
            QCOMPARE(readEnvelopes(link.client.get(), link.buffer, 1), QList<QByteArray>{tagged(i, 1).toByteArray(false)});
        }
    }

    // Idle connections give their socket buffers back and are served as before: the release
    // frees the blocks Qt keeps in a used TLS socket (shown on the clients' sockets of this
    // process, where it runs at a known time), and the server's workers release theirs once
    // their connections are quiet.
    void idleConnectionsHoldNoSocketBuffers_data()
    {
        QTest::addColumn<int>("links");
        QTest::addColumn<int>("replyBytes");
        QTest::newRow("40 links, small replies") << 40 << 64;
        QTest::newRow("20 links, replies of 100 KB") << 20 << 100 * 1024;
    }

    void idleConnectionsHoldNoSocketBuffers()
    {
        if (const char* why = whySocketBuffersCannotBeMeasured())
            QSKIP(why);
        QFETCH(int, links);
        QFETCH(int, replyBytes);
        const UdpCryptKeyChangedEvent reply(QByteArray(replyBytes, 'r'));
        const auto roundTrip = [&](Link& link, int requestId) {
            const qsizetype before = m_received.size();
            link.client->write(frameOf(handshake(requestId)));
            if (!QTest::qWaitFor([&] { return m_received.size() > before; }, 30000))
                return false;
            link.connection->sendToClient(reply);
            const QList<QByteArray> envelopes = readEnvelopes(link.client.get(), link.buffer, 1);
            return envelopes.size() == 1 && envelopes.first() == reply.toByteArray(false);
        };
        // Long enough for the clients to read what the server ends wrote before those count as idle.
        TcpIntervals intervals;
        intervals.idleBufferReleaseMs = 2000;
        TcpIntervals::setForTesting(intervals);
        std::vector<Link> all;
        for (int i = 0; i < links; ++i) {
            all.push_back(connectBinary());
            QVERIFY(all.back().connection);
            QVERIFY(roundTrip(all.back(), 2));
            all.back().buffer = QByteArray();
        }
        // Each client socket wrote a frame and read one: Qt keeps a 32 KB write block in the
        // TLS socket and in its TCP socket, and a 16 KB read block in the TCP socket.
        const qint64 held = heapInUse();
        for (const Link& link : all)
            tcp_connection_impl::SocketBufferRelease::releaseEmptyBuffers(link.client.get());
        const qint64 freedPerLink = (held - heapInUse()) / links;
        QVERIFY2(freedPerLink >= 48 * 1024, qPrintable(QStringLiteral("%1 bytes freed per socket").arg(freedPerLink)));
        // Every server end writes at once and then stays quiet: its worker frees the write
        // blocks of its TLS socket and of the TCP socket inside again, about 64 KB.
        {
            const TcpOutputBatch batch;
            for (int i = 0; i < links; ++i)
                all[size_t(i)].connection->sendToClient(tagged(i, 1));
        }
        for (int i = 0; i < links; ++i) {
            Link& link = all[size_t(i)];
            QCOMPARE(readEnvelopes(link.client.get(), link.buffer, 1), QList<QByteArray>{tagged(i, 1).toByteArray(false)});
            link.buffer = QByteArray();
        }
        const qint64 written = heapInUse();
        const auto releasedPerLink = [&] { return (written - heapInUse()) / links; };
        QTRY_VERIFY2_WITH_TIMEOUT(releasedPerLink() >= 32 * 1024,
                                  qPrintable(QStringLiteral("%1 bytes released per link").arg(releasedPerLink())), 15000);
        // Served after their workers released their buffers, in both directions.
        for (Link& link : all)
            QVERIFY(roundTrip(link, 3));
    }

    // The silence limit and the write retry share the worker's timer: a client that goes on
    // writing while its output waits is kept, with the retry running, and one that falls silent
    // is closed after the limit all the same.
    void silenceLimitHoldsWhileOutputWaits()
    {
        LogCapture log;
        TcpIntervals::setForTesting(TcpIntervals{.silenceLimitMs = 800});
        Link link = connectBinary();
        QVERIFY(link.connection);
        // More frames than the socket is given at once, to a client that soon stops reading:
        // the rest waits for the retry.
        link.client->setReadBufferSize(16384);
        const QList<UdpCryptKeyChangedEvent> frames(20, UdpCryptKeyChangedEvent(QByteArray(1048576, 'f')));
        for (const UdpCryptKeyChangedEvent& frame : frames)
            link.connection->sendToClient(frame);
        QSignalSpy destroyed(m_pool.get(), &TcpConnectionPool::connectionDestroyed);
        const QString retry = QStringLiteral("Not all data has been sent to the client. Another flushOutBuffer call will be made.");
        QDeadlineTimer keptFor(2400);
        for (int requestId = 1; !keptFor.hasExpired(); ++requestId) {
            link.client->write(frameOf(handshake(requestId)));
            QTest::qWait(200);
            QVERIFY(destroyed.isEmpty());
        }
        QVERIFY2(log.texts(QtDebugMsg).count(retry) >= 2, qPrintable(log.texts(QtDebugMsg).join(QLatin1Char('\n'))));
        QVERIFY(!log.texts(QtDebugMsg).contains(QStringLiteral("Ping timeout.")));
        QElapsedTimer silent;
        silent.start();
        QVERIFY(destroyed.wait(30000));
        QVERIFY(log.texts(QtDebugMsg).contains(QStringLiteral("Ping timeout.")));
        QVERIFY2(silent.elapsed() >= 300, qPrintable(QString::number(silent.elapsed())));
    }

    void poolAnnouncesDestructionWhileTheConnectionIsFound()
    {
        Link link = connectBinary();
        QVERIFY(link.connection);
        const QByteArray id = link.connection->id();
        QCOMPARE(m_pool->findConnection(id), link.connection);
        QStringList events;
        connect(m_pool.get(), &TcpConnectionPool::connectionIsAboutToBeDestroyed, this, [&](TcpConnection* c) {
            events << QStringLiteral("aboutToBeDestroyed found=%1").arg(m_pool->findConnection(id) == c);
        });
        connect(m_pool.get(), &TcpConnectionPool::connectionDestroyed, this, [&] {
            events << QStringLiteral("destroyed found=%1 count=%2").arg(m_pool->findConnection(id) != nullptr).arg(m_pool->connectionCount());
        });
        link.client->disconnectFromHost();
        QTRY_COMPARE_WITH_TIMEOUT(events.size(), 2, 30000);
        QCOMPARE(events, (QStringList{QStringLiteral("aboutToBeDestroyed found=1"), QStringLiteral("destroyed found=0 count=0")}));
    }

    void sessionIsBoundOnceAndNewestFirst()
    {
        Link older = connectBinary();
        Link newer = connectBinary();
        QVERIFY(older.connection && newer.connection);
        const QByteArray session(32, 's');
        QSignalSpy bound(m_pool.get(), &TcpConnectionPool::userSessionIdSet);
        QTest::ignoreMessage(QtCriticalMsg, "The userSessionId is empty.");
        older.connection->setUserSessionId(QByteArray());
        older.connection->setUserSessionId(session);
        QTest::ignoreMessage(QtCriticalMsg, "The userSessionId is already set to this value.");
        older.connection->setUserSessionId(session);
        QTest::ignoreMessage(QtCriticalMsg, "Attempt to change an already set m_userSessionId.");
        older.connection->setUserSessionId(QByteArray(32, 'o'));
        QCOMPARE(older.connection->userSessionId(), session);
        newer.connection->setUserSessionId(session);
        QCOMPARE(bound.size(), 2);
        QCOMPARE(m_pool->connectionsByUserSessionId(session), (QList<TcpConnection*>{newer.connection, older.connection}));
        newer.client->disconnectFromHost();
        QTRY_COMPARE_WITH_TIMEOUT(m_pool->connectionCount(), 1, 30000);
        QCOMPARE(m_pool->connectionsByUserSessionId(session), QList<TcpConnection*>{older.connection});
    }

    void sendToClientsReachesOnlyHandshakenConnections()
    {
        Link unshaken = connectBinary();
        Link zero = connectBinary();
        Link current = connectBinary();
        QVERIFY(unshaken.connection && zero.connection && current.connection);
        zero.connection->setClientProtocolVersion(0);
        current.connection->setClientProtocolVersion(21);
        const TcpConnectionList list{unshaken.connection, zero.connection, nullptr, current.connection, zero.connection};
        QTest::ignoreMessage(QtCriticalMsg, "The nullptr encountered while a Connection* expected.");
        QTest::ignoreMessage(QtCriticalMsg, "Duplicate connection encountered. Ignored.");
        list.sendToClients(UdpCryptKeyChangedEvent(QByteArray(32, 'e')));
        // The unshaken client's first frame is the one sent to it alone afterwards: order holds
        // per connection, so the event never went to it.
        unshaken.connection->sendToClient(UdpCryptKeyChangedEvent(QByteArray(32, 'm')));
        for (Link* link : {&zero, &current}) {
            const QList<QByteArray> envelopes = readEnvelopes(link->client.get(), link->buffer, 1);
            QCOMPARE(envelopes.size(), 1);
            QVERIFY(envelopes.first().contains(QByteArray(32, 'e')));
        }
        const QList<QByteArray> envelopes = readEnvelopes(unshaken.client.get(), unshaken.buffer, 1);
        QCOMPARE(envelopes.size(), 1);
        QVERIFY(envelopes.first().contains(QByteArray(32, 'm')));
    }

    void versionFilterSkipsNullAndDuplicates()
    {
        Link a = connectBinary();
        Link b = connectBinary();
        QVERIFY(a.connection && b.connection);
        a.connection->setClientProtocolVersion(21);
        b.connection->setClientProtocolVersion(5);
        const TcpConnectionList list{a.connection, nullptr, a.connection, b.connection};
        QTest::ignoreMessage(QtCriticalMsg, "The nullptr encountered while a Connection* expected.");
        QTest::ignoreMessage(QtCriticalMsg, "Duplicate connection encountered. Ignored.");
        QCOMPARE(list.allByClientProtocolVersionRange(10, 30), TcpConnectionList{a.connection});
        TcpConnectionList removing{a.connection, nullptr, b.connection};
        a.connection->setUserSessionId(QByteArray(32, 'a'));
        QTest::ignoreMessage(QtCriticalMsg, "The nullptr encountered while a Connection* expected.");
        removing.removeAllByUserSessionId(QByteArray(32, 'a'));
        QCOMPARE(removing, TcpConnectionList{b.connection});
    }

    void outputKeepsItsOrderPerConnection_data()
    {
        QTest::addColumn<Handing>("handing");
        QTest::addColumn<int>("rounds");
        QTest::addColumn<qsizetype>("largeBytes");
        QTest::addColumn<bool>("held");
        QTest::newRow("one by one") << Handing::OneByOne << 30 << qsizetype(0) << false;
        QTest::newRow("one batch for all") << Handing::OneBatch << 30 << qsizetype(0) << false;
        QTest::newRow("a batch per round") << Handing::BatchPerRound << 30 << qsizetype(0) << false;
        // More than the socket is given at once: the rest waits in the worker behind it.
        QTest::newRow("a large message among small ones") << Handing::BatchPerRound << 10 << qsizetype(6 * 1048576) << false;
        QTest::newRow("held until the commit") << Handing::OneByOne << 30 << qsizetype(0) << true;
        QTest::newRow("held, large, a batch per round") << Handing::BatchPerRound << 10 << qsizetype(6 * 1048576) << true;
    }

    void outputKeepsItsOrderPerConnection()
    {
        QFETCH(Handing, handing);
        QFETCH(int, rounds);
        QFETCH(qsizetype, largeBytes);
        QFETCH(bool, held);
        constexpr int Clients = 3;
        std::vector<Link> links;
        for (int i = 0; i < Clients; ++i) {
            links.push_back(connectBinary());
            QVERIFY(links.back().connection);
        }
        CommitGate gate;
        m_pool->setCommitGate(&gate);
        if (held)
            gate.hold();
        QSignalSpy handed(links.front().connection, &TcpConnection::sendToClientRequested);
        QList<QList<QByteArray>> expected(Clients);
        std::optional<TcpOutputBatch> whole;
        if (handing == Handing::OneBatch)
            whole.emplace();
        for (int round = 0; round < rounds; ++round) {
            std::optional<TcpOutputBatch> perRound;
            if (handing == Handing::BatchPerRound)
                perRound.emplace();
            for (int client = 0; client < Clients; ++client) {
                const bool large = largeBytes > 0 && client == 0 && round == rounds / 2;
                const UdpCryptKeyChangedEvent message = large ? UdpCryptKeyChangedEvent(QByteArray(largeBytes, 'L'))
                                                              : tagged(client, round);
                links[size_t(client)].connection->sendToClient(message);
                expected[client].append(message.toByteArray(false));
            }
        }
        whole.reset();
        if (held) {
            QCOMPARE(handed.size(), 0);
            gate.release(true);
        }
        QCOMPARE(handed.size(), rounds);
        for (int client = 0; client < Clients; ++client) {
            Link& link = links[size_t(client)];
            QCOMPARE(readEnvelopes(link.client.get(), link.buffer, int(expected[client].size())), expected[client]);
        }
        m_pool->setCommitGate(nullptr);
    }

    void failedCommitTurnsAnswersIntoErrorsAndDropsEvents_data()
    {
        QTest::addColumn<bool>("committed");
        QTest::addColumn<QList<QByteArray>>("answeredClient");
        QTest::addColumn<QList<QByteArray>>("otherClient");
        const QByteArray first = tagged(9, 1).toByteArray(false);
        const QByteArray second = tagged(9, 2).toByteArray(false);
        const QByteArray after = tagged(9, 3).toByteArray(false);
        const QByteArray answer = CreateTextMessageResponse(7, qint64(42)).toByteArray(false);
        const QByteArray refusal =
            CreateTextMessageResponse(7, client_server_protocol::ResponseError::commonError(CommitGate::failedCommitText()))
                .toByteArray(false);
        QTest::newRow("committed") << true << QList<QByteArray>{first, answer, second, after}
                                   << QList<QByteArray>{first, second, after};
        QTest::newRow("rolled back") << false << QList<QByteArray>{refusal, after} << QList<QByteArray>{after};
    }

    // What a turn handed out reaches the clients only after its COMMIT; a failed COMMIT turns the
    // answer into its error answer and drops the events, and the next turn's output follows.
    void failedCommitTurnsAnswersIntoErrorsAndDropsEvents()
    {
        QFETCH(bool, committed);
        QFETCH(QList<QByteArray>, answeredClient);
        QFETCH(QList<QByteArray>, otherClient);
        Link answered = connectBinary();
        Link other = connectBinary();
        QVERIFY(answered.connection && other.connection);
        answered.connection->setClientProtocolVersion(21);
        other.connection->setClientProtocolVersion(21);
        const TcpConnectionList both{answered.connection, other.connection};
        CommitGate gate;
        m_pool->setCommitGate(&gate);
        gate.hold();
        both.sendToClients(tagged(9, 1));
        answered.connection->sendToClient(CreateTextMessageResponse(7, qint64(42)));
        both.sendToClients(tagged(9, 2));
        gate.release(committed);
        both.sendToClients(tagged(9, 3));
        QCOMPARE(readEnvelopes(answered.client.get(), answered.buffer, int(answeredClient.size())), answeredClient);
        QCOMPARE(readEnvelopes(other.client.get(), other.buffer, int(otherClient.size())), otherClient);
        m_pool->setCommitGate(nullptr);
    }

    // A client that does not read holds a backlog on its worker; the other clients of the same
    // worker thread get their messages meanwhile, and the slow one gets all of its own in order.
    void slowReaderDoesNotHoldUpItsThreadsOtherClients()
    {
        Link slow = connectBinary();
        QVERIFY(slow.connection);
        slow.client->setReadBufferSize(16384);
        QThread* thread = m_threadOf.value(slow.connection);
        QVERIFY(thread);
        std::vector<Link> neighbours;
        // Workers go to threads at random: with 16 threads, 64 tries found none 1.6 % of the time.
        for (int i = 0; i < 256 && neighbours.size() < 2; ++i) {
            Link link = connectBinary();
            QVERIFY(link.connection);
            if (m_threadOf.value(link.connection) == thread)
                neighbours.push_back(std::move(link));
        }
        QVERIFY(!neighbours.empty());
        const UdpCryptKeyChangedEvent big(QByteArray(2 * 1048576, 'b'));
        QList<QByteArray> slowExpected;
        for (int i = 0; i < 12; ++i) {
            slow.connection->sendToClient(big);
            slowExpected.append(big.toByteArray(false));
        }
        {
            const TcpOutputBatch batch;
            slow.connection->sendToClient(tagged(0, 1));
            slowExpected.append(tagged(0, 1).toByteArray(false));
            for (size_t i = 0; i < neighbours.size(); ++i)
                neighbours[i].connection->sendToClient(tagged(int(i) + 1, 1));
        }
        for (size_t i = 0; i < neighbours.size(); ++i) {
            Link& link = neighbours[i];
            QCOMPARE(readEnvelopes(link.client.get(), link.buffer, 1), QList<QByteArray>{tagged(int(i) + 1, 1).toByteArray(false)});
        }
        // Not even the slow client's first message has reached it meanwhile.
        QVERIFY(slow.client->bytesAvailable() < big.toByteArray(false).size());
        slow.client->setReadBufferSize(0);
        QCOMPARE(readEnvelopes(slow.client.get(), slow.buffer, int(slowExpected.size())), slowExpected);
    }
};

KORVEL_TEST_CLASS(tst_TcpConnection)
#include "tst_tcpconnection.moc"
