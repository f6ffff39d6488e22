// What an HTTP connection holds is charged to its ConnectionAccount: a body from its read until its
// request goes, an answer kept whole from ready until written. Over its bound, the connection
// reads no further request, and a client that takes nothing of its answers is cut off after the
// idle time-out, which frees them.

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
        QTcpSocket client;
        // It takes next to nothing from the network.
        client.setReadBufferSize(1);
        client.connectToHost(QHostAddress::LocalHost, server.port());
        QVERIFY(client.waitForConnected(10000));
        client.write(kept("/large") + kept("/hello").repeated(3));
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
};

QTEST_GUILESS_MAIN(tst_HttpCharges)
#include "tst_httpcharges.moc"
