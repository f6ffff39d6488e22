// Frames per second through the binary client channel on loopback TLS: 64-byte and 16 KiB messages
// echoed by the main thread through one connection (one socket worker) and through two connections
// per worker thread (all workers), and frames of 8 MiB through one connection bound to a session
// (the largest a client sends), against a plain QSslSocket echo server with the same connection
// and thread counts. One load generator, on a thread of its own, drives both with the same frames:
// each connection keeps a window of frames in flight and sends one more per echo it reads.
#include "BenchSupport.h"

#include <tcp_connection/TcpConnection.h>
#include <tcp_connection/TcpConnectionPool.h>
#include <tcp_connection/impl/TcpSocketWorker.h>

#include <client_server_protocol/src/ConnectionMessages.h>
#include <qtaux_core/serialization/DataFrame.h>
#include <qtaux_network/SslCertificateUtil.h>
#include <qtaux_network/TcpListener.h>

#include <QCoreApplication>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <memory>

namespace
{
constexpr int kWindow = 16;

const SslCertificate& certificate()
{
    static const SslCertificate made = SslCertificateUtil::createSelfSignedCertificate();
    if (made.isNull())
        qFatal("no certificate");
    return made;
}

QByteArray frameOfSize(int messageSize)
{
    const client_server_protocol::UdpCryptKeyChangedEvent event(QByteArray(messageSize, 'm'));
    return DataFrame(event.toByteArray(false)).toByteArray();
}

// The load generator: lives on its own thread; bursts are started by queued calls.
class LoadClient : public QObject
{
public:
    std::atomic<int> ready{0};
    std::atomic<bool> burstDone{false};

    void open(quint16 port, int connections)
    {
        for (int i = 0; i < connections; ++i) {
            auto* socket = new QSslSocket(this);
            QSslConfiguration configuration = socket->sslConfiguration();
            configuration.setCaCertificates({certificate().certificate()});
            socket->setSslConfiguration(configuration);
            connect(socket, &QSslSocket::encrypted, this, [this] { ++ready; });
            connect(socket, &QSslSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
            socket->connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
            m_sockets.append(Peer{socket, 0, 0, 0});
        }
    }

    void burst(const QByteArray& frame, int framesPerConnection)
    {
        m_frame = frame;
        m_pending = 0;
        for (Peer& peer : m_sockets) {
            peer.toSend = framesPerConnection;
            peer.toReceive = framesPerConnection;
            m_pending += framesPerConnection;
            for (int i = 0; i < kWindow && peer.toSend > 0; ++i, --peer.toSend)
                peer.socket->write(m_frame);
        }
    }

private:
    struct Peer
    {
        QSslSocket* socket;
        qint64 received = 0;
        int toSend = 0;
        int toReceive = 0;
    };

    void onReadyRead(QSslSocket* socket)
    {
        for (Peer& peer : m_sockets) {
            if (peer.socket != socket)
                continue;
            // Every echo is the frame sent: counted, not parsed, so that the generator's own cost
            // stays small beside the servers' for frames of megabytes.
            peer.received += socket->skip(socket->bytesAvailable());
            for (; peer.received >= m_frame.size(); peer.received -= m_frame.size()) {
                --peer.toReceive;
                if (--m_pending == 0)
                    burstDone = true;
                if (peer.toSend > 0) {
                    --peer.toSend;
                    socket->write(m_frame);
                }
            }
        }
    }

    QList<Peer> m_sockets;
    QByteArray m_frame;
    qint64 m_pending = 0;
};

class EchoSocket : public QObject
{
public:
    explicit EchoSocket(QSslSocket* socket) : m_socket(socket)
    {
        socket->setParent(this);
        connect(socket, &QSslSocket::readyRead, this, &EchoSocket::echo);
    }

    // Also bytes that arrived with the handshake, before this object listened.
    void echo() { m_socket->write(m_socket->readAll()); }

private:
    QSslSocket* m_socket;
};

// One server of each kind and its load generator, for one connection count.
struct Rig
{
    // `isBound`: each connection is bound to a session, as frames over the limit before one need.
    Rig(bool korvel, int connections, bool isBound)
    {
        listener = std::make_unique<TcpListener>(HostPort(QStringLiteral("127.0.0.1"), 0), certificate().certificate(),
                                                 certificate().privateKey());
        const int threadCount = qMax(1, QThread::idealThreadCount());
        if (korvel) {
            pool = std::make_unique<TcpConnectionPool>(nullptr);
            QObject::connect(pool.get(), &TcpConnectionPool::networkMessage,
                             [](const client_server_protocol::NetworkMessage& message, TcpConnection* connection) {
                                 connection->sendToClient(message);
                             });
        } else {
            for (int i = 0; i < threadCount; ++i) {
                echoThreads.append(new QThread);
                echoThreads.last()->start();
            }
        }
        QObject::connect(listener.get(), &TcpListener::newConnection, [this, korvel, isBound](QTcpSocket* socket) {
            auto* sslSocket = static_cast<QSslSocket*>(socket);
            QObject::connect(sslSocket, &QSslSocket::encrypted, sslSocket, [this, korvel, isBound, sslSocket] {
                QTimer::singleShot(0, [this, korvel, isBound, sslSocket] {
                    if (korvel) {
                        TcpConnection* connection = pool->createConnection(sslSocket);
                        if (isBound)
                            connection->setUserSessionId(QByteArray(32, 's'));
                    } else {
                        auto* echo = new EchoSocket(sslSocket);
                        echo->moveToThread(echoThreads.at(accepted++ % echoThreads.size()));
                        QMetaObject::invokeMethod(echo, &EchoSocket::echo, Qt::QueuedConnection);
                    }
                });
            });
        });
        clientThread.start();
        client->moveToThread(&clientThread);
        const quint16 port = listener->serverPort();
        QMetaObject::invokeMethod(client, [this, port, connections] { client->open(port, connections); });
        while (client->ready < connections)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    ~Rig()
    {
        QMetaObject::invokeMethod(client, [this] { delete client; }, Qt::BlockingQueuedConnection);
        clientThread.quit();
        clientThread.wait();
        pool.reset();
        for (QThread* thread : echoThreads) {
            thread->quit();
            thread->wait();
            delete thread;
        }
    }

    void runBurst(const QByteArray& frame, int framesPerConnection)
    {
        client->burstDone = false;
        QMetaObject::invokeMethod(client, [this, frame, framesPerConnection] { client->burst(frame, framesPerConnection); });
        while (!client->burstDone)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }

    std::unique_ptr<TcpListener> listener;
    std::unique_ptr<TcpConnectionPool> pool;
    QList<QThread*> echoThreads;
    int accepted = 0;
    QThread clientThread;
    LoadClient* client = new LoadClient; // deleted on its own thread
};

void runEcho(benchmark::State& state, bool korvel)
{
    bench::ensureApplication();
    const int messageSize = int(state.range(0));
    const int connections = state.range(1) == 0 ? 2 * qMax(1, QThread::idealThreadCount()) : int(state.range(1));
    const bool isLarge = messageSize > tcp_connection_impl::TcpSocketWorker::PreSessionMaxDataLength;
    const int framesPerConnection = isLarge ? kWindow : qMax(64, (messageSize <= 64 ? 4000 : 400) / connections);
    const QByteArray frame = frameOfSize(messageSize);
    Rig rig(korvel, connections, isLarge);
    for (auto _ : state)
        rig.runBurst(frame, framesPerConnection);
    state.SetItemsProcessed(state.iterations() * qint64(framesPerConnection) * connections);
    state.SetBytesProcessed(state.iterations() * qint64(framesPerConnection) * connections * frame.size());
    state.counters["connections"] = connections;
}

void BM_TransportEcho_Korvel(benchmark::State& state)
{
    runEcho(state, true);
}

void BM_TransportEcho_PlainQSslSocket(benchmark::State& state)
{
    runEcho(state, false);
}
}

namespace
{
// Message bytes, connections (0: two per worker thread). 8388544 bytes: a frame of 8 MiB.
void echoArgs(benchmark::internal::Benchmark* benchmark)
{
    for (const int64_t messageBytes : {64, 16384})
        benchmark->Args({messageBytes, 1});
    for (const int64_t messageBytes : {64, 16384})
        benchmark->Args({messageBytes, 0});
    benchmark->Args({8388544, 1});
}
}

BENCHMARK(BM_TransportEcho_Korvel)->Apply(echoArgs)->UseRealTime();
BENCHMARK(BM_TransportEcho_PlainQSslSocket)->Apply(echoArgs)->UseRealTime();
