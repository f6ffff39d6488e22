#include "TcpSocketReceiver.h"

#include <korvel_server_core/SocketTypeClassifier.h>

#include <tcp_connection/TcpIntervals.h>

#include <execution_monitor/MonitoredThread.h>
#include <qtaux_network/OpenSslThreadState.h>
#include <qtaux_core/prime/GreenTimer.h>

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <atomic>

namespace
{
class HandshakeThread : public MonitoredThread
{
protected:
    void run() override
    {
        MonitoredThread::run();
        // The sockets still on their way are freed here, so that the crypto state goes last.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        releaseOpenSslThreadState();
    }
};

// Never destroyed, for the post routine below (see TcpSocketWorkerThread.cpp).
QList<HandshakeThread*>& handshakeThreads()
{
    static auto* threads = new QList<HandshakeThread*>;
    return *threads;
}

void deleteHandshakeThreads()
{
    for (HandshakeThread* thread : handshakeThreads()) {
        thread->quit();
        thread->wait();
        delete thread;
    }
    handshakeThreads().clear();
}

QThread* nextHandshakeThread()
{
    QList<HandshakeThread*>& threads = handshakeThreads();
    if (threads.isEmpty()) {
        // Half the cores: enough handshakes for every login the password checks allow, while
        // the main thread and the socket workers keep CPUs to run on during a login storm.
        const int count = qMax(1, QThread::idealThreadCount() / 2);
        for (int i = 0; i < count; ++i) {
            auto* thread = new HandshakeThread;
            thread->setObjectName(QStringLiteral("TlsHandshakeThread-%1").arg(i));
            thread->start();
            threads.append(thread);
        }
        qAddPostRoutine(deleteHandshakeThreads);
    }
    static std::atomic<quint32> next{0};
    return threads.at(int(next++ % quint32(threads.size())));
}

// The hand-off on the main thread, a turn after the receiver let the socket go.
void handOff(QTcpSocket* socket, bool isHttp, const SocketHandOff& to)
{
    if (!to.guard)
        delete socket; // the server went first
    else
        to.take(socket, isHttp);
}
}

void TcpSocketReceiver::receive(QTcpSocket* socket, const SocketHandOff& to)
{
    // Unbounded, the socket would take in all the kernel holds before the hand-off: a client
    // that sends right after its handshake had each TLS socket's buffer for encrypted input grow
    // to what arrived at once, about 135 KB, and the TLS layer never shrinks it. The side that
    // takes the socket over sets its own size.
    socket->setReadBufferSize(DetectionReadBufferSize);
    socket->moveToThread(nextHandshakeThread());
    QMetaObject::invokeMethod(
        socket, [socket, to] { new TcpSocketReceiver(socket, to); }, Qt::QueuedConnection);
}

TcpSocketReceiver::TcpSocketReceiver(QTcpSocket* socket, const SocketHandOff& handOff)
    : m_tcpSocket(socket), m_handOff(handOff)
{
    const TcpIntervals& intervals = TcpIntervals::current();
    auto* giveUpTimer = new GreenTimer(this);
    connect(giveUpTimer, &GreenTimer::timeout, this, &QObject::deleteLater);
    giveUpTimer->setInterval(intervals.detectionGiveUpMs);
    giveUpTimer->setSingleShot(true);
    giveUpTimer->start();
    connect(m_tcpSocket, &QTcpSocket::readyRead, this, &TcpSocketReceiver::detectSocketType);
    connect(m_tcpSocket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
    auto* recheckTimer = new GreenTimer(this);
    connect(recheckTimer, &GreenTimer::timeout, this, &TcpSocketReceiver::detectSocketType);
    recheckTimer->setInterval(intervals.detectionRecheckMs);
    recheckTimer->start();
}

TcpSocketReceiver::~TcpSocketReceiver()
{
    delete m_tcpSocket;
}

void TcpSocketReceiver::detectSocketType()
{
    if (!m_tcpSocket)
        return;
    const QByteArray firstBytes = m_tcpSocket->peek(SocketTypeClassifier::MaxPeekSize);
    const SocketTypeClassifier::SocketType type = SocketTypeClassifier::classify(firstBytes);
    if (type == SocketTypeClassifier::SocketType::Undecided)
        return;
    QTcpSocket* socket = m_tcpSocket;
    m_tcpSocket = nullptr;
    socket->disconnect(this);
    const bool isHttp = type == SocketTypeClassifier::SocketType::Http;
    // Not inside the socket's own readyRead, which goes on with the socket after this returns: the
    // move comes on the next turn of this thread, then the hand-off on a turn of the main thread.
    QTimer::singleShot(0, socket, [socket, isHttp, to = m_handOff] {
        socket->moveToThread(QCoreApplication::instance()->thread());
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [socket, isHttp, to] { handOff(socket, isHttp, to); },
            Qt::QueuedConnection);
    });
    deleteLater();
}

#include "moc_TcpSocketReceiver.cpp"
