// What a binary connection holds is charged to the client ledger through its socket's account,
// over real TLS on 127.0.0.1: the receive buffer, the output queue and the sockets' buffers are
// charged while they hold bytes and released when the bytes leave, to the user's account once the
// connection is bound; a frame that would take the connection past its bound aborts it; over a
// bound the worker stops reading, reads on once back within it, and a connection still over past
// the grace period is aborted.

#include <test_support/TestMain.h>

#include "TlsTestPeer.h"

#include <tcp_connection/TcpConnection.h>
#include <tcp_connection/TcpConnectionPool.h>
#include <tcp_connection/TcpIntervals.h>
#include <tcp_connection/impl/TcpSocketWorker.h>

#include <client_server_protocol/src/ConnectionMessages.h>
#include <qtaux_core/serialization/DataFrame.h>
#include <qtaux_network/ClientLedger.h>
#include <qtaux_network/ConnectionAccount.h>
#include <qtaux_network/TcpListener.h>

#include <test_support/LogCapture.h>

#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using client_server_protocol::HandshakeRequest;
using client_server_protocol::NetworkMessage;
using client_server_protocol::UdpCryptKeyChangedEvent;
using Holder = ConnectionAccount::Holder;

namespace
{
constexpr qint64 kMiB = 1024 * 1024;

QByteArray handshakeFrame(int requestId)
{
    return frameOf(HandshakeRequest(requestId, 21, HostPort(QStringLiteral("127.0.0.1"), 1), {1, 2}));
}
}

class tst_WorkerHoldings : public QObject
{
    Q_OBJECT

private:
    struct Link
    {
        std::unique_ptr<QSslSocket> client;
        QPointer<TcpConnection> connection;
        QPointer<ConnectionAccount> account;
    };

    // A connection admitted with an account in `m_ledger`, as the server's detection hands it over.
    Link connectBinary()
    {
        Link link;
        QSignalSpy created(m_pool.get(), &TcpConnectionPool::connectionCreated);
        link.client = connectTlsClient(m_listener->serverPort(), m_certificate.certificate());
        if (!link.client || (created.isEmpty() && !created.wait(30000)))
            return link;
        link.connection = created.first().first().value<TcpConnection*>();
        link.account = m_lastAccount;
        return link;
    }

    void startLedger(const ClientLedgerBounds& bounds)
    {
        m_ledger = std::make_shared<ClientLedger>(bounds);
    }

    QTemporaryDir m_dir;
    SslCertificate m_certificate;
    std::unique_ptr<TcpListener> m_listener;
    std::unique_ptr<TcpConnectionPool> m_pool;
    std::shared_ptr<ClientLedger> m_ledger;
    QPointer<ConnectionAccount> m_lastAccount;
    int m_received = 0;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        m_certificate = toSslCertificate(makePemPair(m_dir.path(), QStringLiteral("server")));
        QVERIFY(!m_certificate.isNull());
        m_listener = std::make_unique<TcpListener>(HostPort(QStringLiteral("127.0.0.1"), 0),
                                                   m_certificate.certificate(), m_certificate.privateKey());
        connect(m_listener.get(), &TcpListener::newConnection, this, [this](QTcpSocket* socket) {
            auto* sslSocket = static_cast<QSslSocket*>(socket);
            m_lastAccount = new ConnectionAccount(m_ledger, sslSocket->peerAddress(), sslSocket);
            connect(sslSocket, &QSslSocket::encrypted, this, [this, sslSocket] {
                disconnect(sslSocket, nullptr, this, nullptr);
                QTimer::singleShot(0, this, [this, sslSocket] { m_pool->createConnection(sslSocket); });
            });
        });
    }

    void init()
    {
        startLedger(ClientLedgerBounds());
        m_pool = std::make_unique<TcpConnectionPool>(nullptr);
        m_received = 0;
        connect(m_pool.get(), &TcpConnectionPool::networkMessage, this,
                [this](const NetworkMessage&, TcpConnection*) { ++m_received; });
    }

    void cleanup()
    {
        m_pool.reset();
        QVERIFY(socketWorkersEnded());
        QCOMPARE(m_ledger->heldTotal(), qint64(0));
        TcpIntervals::setForTesting(TcpIntervals());
    }

    // A partial large frame is charged as input while it arrives and released once it has been
    // handled; output to a client that does not read is charged until the client reads it. Both
    // count to the user's account once the connection is bound.
    void chargesFollowTheBytes()
    {
        Link link = connectBinary();
        QVERIFY(link.connection && link.account);
        link.connection->setUserSessionId(QByteArray(32, 's'), 42);
        const UdpCryptKeyChangedEvent event(QByteArray(3 * kMiB, 'e'));
        const QByteArray frame = frameOf(event);
        link.client->write(frame.left(2 * kMiB));
        QTRY_VERIFY_WITH_TIMEOUT(link.account->held(Holder::Input) >= 2 * kMiB - 160 * 1024, 30000);
        QVERIFY(m_ledger->heldByAccount(42) >= 2 * kMiB - 160 * 1024);
        link.client->write(frame.mid(2 * kMiB));
        QTRY_COMPARE_WITH_TIMEOUT(m_received, 1, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(link.account->held(), qint64(0), 30000);

        link.client->setReadBufferSize(16384);
        for (int i = 0; i < 4; ++i)
            link.connection->sendToClient(event);
        QTRY_VERIFY_WITH_TIMEOUT(link.account->held(Holder::Output) + link.account->held(Holder::Socket) >= 4 * kMiB,
                                 30000);
        QVERIFY(m_ledger->heldByAccount(42) >= 4 * kMiB);
        link.client->setReadBufferSize(0);
        QByteArray buffer;
        QCOMPARE(readEnvelopes(link.client.get(), buffer, 4).size(), 4);
        QTRY_COMPARE_WITH_TIMEOUT(link.account->held(), qint64(0), 30000);
        QCOMPARE(m_ledger->heldByAccount(42), qint64(0));
    }

    // A connection bound of 4 MiB: frames of 1 MiB to a client that does not read go in until the
    // next would pass the bound, which aborts the connection; another client is served.
    void outputPastTheBoundAbortsTheConnection()
    {
        ClientLedgerBounds bounds;
        bounds.connection = 4 * kMiB;
        startLedger(bounds);
        Link link = connectBinary();
        QVERIFY(link.connection && link.account);
        link.client->setReadBufferSize(16384);
        LogCapture log;
        QSignalSpy destroyed(m_pool.get(), &TcpConnectionPool::connectionDestroyed);
        const UdpCryptKeyChangedEvent big(QByteArray(kMiB, 'b'));
        for (int i = 0; i < 12; ++i)
            link.connection->sendToClient(big);
        QVERIFY(destroyed.wait(30000));
        const QStringList critical = log.texts(QtCriticalMsg);
        QVERIFY2(critical.filter(QStringLiteral("would take it past its bound. The connection is aborted.")).size() == 1,
                 qPrintable(critical.join(QLatin1Char('\n'))));
        QTRY_COMPARE_WITH_TIMEOUT(m_ledger->heldTotal(), qint64(0), 30000);

        Link other = connectBinary();
        QVERIFY(other.connection);
        other.client->write(handshakeFrame(1));
        QTRY_COMPARE_WITH_TIMEOUT(m_received, 1, 30000);
    }

    void overABoundReadingWaits_data()
    {
        QTest::addColumn<bool>("isDrained");
        QTest::newRow("the holder goes within the grace period") << true;
        QTest::newRow("the bound stays passed") << false;
    }

    // An address bound of 2 MiB that one connection's partial frame passes: the other connection
    // of the address is not read while it holds, reads on once the first has gone, and a
    // connection still over past the grace period is aborted.
    void overABoundReadingWaits()
    {
        QFETCH(bool, isDrained);
        ClientLedgerBounds bounds;
        bounds.address = 2 * kMiB;
        bounds.graceMs = 3000;
        startLedger(bounds);
        TcpIntervals intervals;
        intervals.ledgerRecheckMs = 100;
        TcpIntervals::setForTesting(intervals);
        Link holder = connectBinary();
        Link waiting = connectBinary();
        QVERIFY(holder.connection && waiting.connection);
        holder.connection->setUserSessionId(QByteArray(32, 'h'));
        LogCapture log;
        holder.client->write(frameHeaderOf(4 * kMiB) + QByteArray(3 * kMiB, 'x'));
        QTRY_VERIFY_WITH_TIMEOUT(holder.account && holder.account->isOverBound(), 30000);
        // What the holder holds stops at about the bound: it is not read further.
        QTest::qWait(300);
        QVERIFY2(holder.account->held() < 2 * kMiB + 256 * 1024, qPrintable(QString::number(holder.account->held())));
        waiting.client->write(handshakeFrame(1));
        QTest::qWait(500);
        QCOMPARE(m_received, 0);
        if (isDrained) {
            holder.client->abort();
            QTRY_COMPARE_WITH_TIMEOUT(m_received, 1, 30000);
            QVERIFY(waiting.connection);
            return;
        }
        QTRY_VERIFY_WITH_TIMEOUT(!holder.connection || !waiting.connection, 30000);
        QVERIFY2(log.texts(QtCriticalMsg).filter(QStringLiteral("ms. The connection is aborted.")).size() >= 1,
                 qPrintable(log.texts(QtCriticalMsg).join(QLatin1Char('\n'))));
    }
};

KORVEL_TEST_CLASS(tst_WorkerHoldings)
#include "tst_workerholdings.moc"
