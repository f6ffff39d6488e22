// What an HTTP connection holds is charged to its ConnectionAccount: a body from its read until its
// request goes, an answer kept whole from ready until written. Over its bound, the connection
// reads no further request, and a client that takes nothing of its answers is cut off after the
// idle time-out, which frees them.

#include <test_support/TestMain.h>

#include "TestHttpServer.h"

#include <qtaux_network/ClientLedger.h>
#include <qtaux_network/ConnectionAccount.h>

#include <QTcpSocket>
#include <QTest>

#include <memory>

namespace
{
using Holder = ConnectionAccount::Holder;

std::shared_ptr<ClientLedger> ledgerOfConnectionBound(qint64 bytes)
{
    ClientLedgerBounds bounds;
    bounds.connection = bytes;
    return std::make_shared<ClientLedger>(bounds);
}

QByteArray kept(const QByteArray& path)
{
    return "GET " + path + " HTTP/1.1\r\nHost: x\r\nConnection: keep-alive\r\n\r\n";
}

// Connected, with `requests` sent; it takes next to nothing from the network. Null when it
// cannot connect.
std::unique_ptr<QTcpSocket> nonReadingClient(quint16 port, const QByteArray& requests)
{
    auto client = std::make_unique<QTcpSocket>();
    client->setReadBufferSize(1);
    client->connectToHost(QHostAddress::LocalHost, port);
    if (!client->waitForConnected(10000))
        return nullptr;
    client->write(requests);
    return client;
}
}

class tst_HttpCharges : public QObject
{
    Q_OBJECT

private slots:
    void bodyIsChargedWhileItsRequestLives()
    {
        TestHttpServer server;
        server.ledger = ledgerOfConnectionBound(64 * 1024 * 1024);
        QVERIFY(server.listen());
        RawClient client;
        QVERIFY(client.connectTo(server.port()));
        const QByteArray body(100000, 'b');
        client.send("POST /hold HTTP/1.1\r\nHost: x\r\nConnection: keep-alive\r\nContent-Length: 100000\r\n\r\n" + body);
        QTRY_COMPARE(server.requestCount(), 1);
        ConnectionAccount* account = ConnectionAccount::of(server.lastAccepted());
        QVERIFY(account);
        QCOMPARE(account->held(Holder::Body), qint64(body.size()));
        client.send(kept("/release"));
        QVERIFY(client.waitForResponses(2));
        QTRY_COMPARE(account->held(Holder::Body), qint64(0));
        QTRY_COMPARE(account->held(Holder::Answers), qint64(0));
    }

    void unreadAnswersOverTheBoundAreCutOff()
    {
        TestHttpServer server;
        server.ledger = ledgerOfConnectionBound(4 * 1024 * 1024);
        server.http().setIdleTimeout(std::chrono::milliseconds(1000));
        QVERIFY(server.listen());
        const std::unique_ptr<QTcpSocket> client = nonReadingClient(server.port(), kept("/large") + kept("/hello").repeated(3));
        QVERIFY(client);
        QTRY_VERIFY(server.lastAccepted());
        ConnectionAccount* account = ConnectionAccount::of(server.lastAccepted());
        QVERIFY(account);
        QTRY_COMPARE(account->held(Holder::Answers), qint64(TestHttpServer::kLargeBodySize));
        QVERIFY(account->isOverBound());
        // Cut off after the idle time-out, and only the first request was ever read.
        QTest::ignoreMessage(QtWarningMsg, "HTTP connection cut off: its client took none of its answers within the idle time-out.");
        QTRY_VERIFY_WITH_TIMEOUT(!server.lastAccepted(), 20000);
        QCOMPARE(server.requestCount(), 1);
        QCOMPARE(server.ledger->heldTotal(), qint64(0));
    }

    // One answer alone may be all the room its account has: a client that takes none of it is
    // not held for ever because it asks for nothing more.
    void unreadAnswerUnderTheBoundIsCutOff()
    {
        TestHttpServer server;
        server.ledger = ledgerOfConnectionBound(256 * 1024 * 1024);
        server.http().setIdleTimeout(std::chrono::milliseconds(1000));
        QVERIFY(server.listen());
        const std::unique_ptr<QTcpSocket> client = nonReadingClient(server.port(), kept("/large"));
        QVERIFY(client);
        QTRY_VERIFY(server.lastAccepted());
        ConnectionAccount* account = ConnectionAccount::of(server.lastAccepted());
        QVERIFY(account);
        QTRY_COMPARE(account->held(Holder::Answers), qint64(TestHttpServer::kLargeBodySize));
        QVERIFY(!account->isOverBound());
        QTest::ignoreMessage(QtWarningMsg, "HTTP connection cut off: its client took none of its answers within the idle time-out.");
        QTRY_VERIFY_WITH_TIMEOUT(!server.lastAccepted(), 20000);
        QCOMPARE(server.ledger->heldTotal(), qint64(0));
    }

    // A request the web layer holds back for want of room is idleness; one it is preparing is not.
    void heldBackRequestIsCutOff_data()
    {
        QTest::addColumn<bool>("heldBack");
        QTest::newRow("held back") << true;
        QTest::newRow("being prepared") << false;
    }

    void heldBackRequestIsCutOff()
    {
        QFETCH(bool, heldBack);
        TestHttpServer server;
        server.ledger = ledgerOfConnectionBound(64 * 1024 * 1024);
        server.http().setIdleTimeout(std::chrono::milliseconds(500));
        QVERIFY(server.listen());
        RawClient client;
        QVERIFY(client.connectTo(server.port()));
        client.send(kept("/never"));
        QTRY_VERIFY(server.unansweredContext());
        server.unansweredContext()->setHeldBack(heldBack);
        if (!heldBack) {
            QTest::qWait(1500);
            QVERIFY(server.lastAccepted());
            QVERIFY(!client.closed);
            return;
        }
        QTest::ignoreMessage(QtWarningMsg, "HTTP connection cut off: its request waited for room in memory for the idle time-out.");
        QTRY_VERIFY_WITH_TIMEOUT(!server.lastAccepted(), 10000);
        QVERIFY(client.waitForClose());
        QVERIFY(client.received.isEmpty());
    }
};

KORVEL_TEST_CLASS(tst_HttpCharges)
#include "tst_httpcharges.moc"
