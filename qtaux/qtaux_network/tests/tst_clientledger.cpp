/*
 * Checks the accounting of what connections hold, first the bounds read from text and then the
 * charges themselves. A ConnectionAccount reports what its holders take to a shared ClientLedger,
 * which sums it by address, by user id and in total; the tests change holders on one side and read
 * sums or remaining room on the other. Plain QObjects stand in for sockets, since the accounts
 * need only an object whose destruction ends the charge. Each test builds its own ledger.
 */
#include <test_support/TestMain.h>

#include <qtaux_network/ClientLedger.h>
#include <qtaux_network/ConnectionAccount.h>
#include <qtaux_network/ConnectionAdmission.h>

#include <QHostAddress>
#include <QTest>

#include <memory>

using Holder = ConnectionAccount::Holder;

// What a connection holds counts to it, its address, its account once logged in, and the server;
// each level has its bound, and everything a connection held goes with its socket.
class tst_ClientLedger : public QObject
{
    Q_OBJECT

    static ClientLedgerBounds smallBounds()
    {
        // The four bounds differ, so the room left in a row shows which level set it.
        ClientLedgerBounds bounds;
        bounds.connection = 100;
        bounds.address = 150;
        bounds.account = 120;
        bounds.total = 200;
        return bounds;
    }

private Q_SLOTS:
    void boundsFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isTaken");
        QTest::addColumn<qint64>("connection");
        QTest::addColumn<int>("graceMs");
        const qint64 defaultConnection = ClientLedgerBounds().connection;
        const int defaultGrace = ClientLedgerBounds().graceMs;
        QTest::newRow("bytes") << "connection=4096" << true << qint64(4096) << defaultGrace;
        QTest::newRow("kibibytes") << "connection=4K" << true << qint64(4096) << defaultGrace;
        // Units are powers of 1024 in either case of letter: 3M is 3 * 1024 * 1024 = 3145728
        // bytes.
        QTest::newRow("mebibytes") << "connection=3M" << true << qint64(3 * 1024 * 1024) << defaultGrace;
        QTest::newRow("gibibytes, lower case") << "connection=1g" << true << qint64(1024) * 1024 * 1024 << defaultGrace;
        QTest::newRow("grace") << "grace=250" << true << defaultConnection << 250;
        QTest::newRow("zero") << "connection=0" << false << defaultConnection << defaultGrace;
        QTest::newRow("negative") << "connection=-5" << false << defaultConnection << defaultGrace;
        QTest::newRow("no value") << "connection" << false << defaultConnection << defaultGrace;
        QTest::newRow("unknown unit") << "connection=5T" << false << defaultConnection << defaultGrace;
        // 2048G is two tebibytes; the number and the unit are fine on their own, and only their
        // product is too large.
        QTest::newRow("past a tebibyte") << "connection=2048G" << false << defaultConnection << defaultGrace;
        QTest::newRow("unknown name") << "sockets=5" << false << defaultConnection << defaultGrace;
        QTest::newRow("grace of 0") << "grace=0" << false << defaultConnection << defaultGrace;
    }

    void boundsFromText()
    {
        QFETCH(QString, text);
        QFETCH(bool, isTaken);
        QFETCH(qint64, connection);
        QFETCH(int, graceMs);
        ClientLedgerBounds bounds;
        QString error;
        // The valid address text comes first, so a wrong second text shows whether the first was
        // already applied.
        QCOMPARE(bounds.setAll({QStringLiteral("address=9000"), text}, &error), isTaken);
        QCOMPARE(error.isEmpty(), isTaken);
        QCOMPARE(bounds.connection, connection);
        QCOMPARE(bounds.graceMs, graceMs);
        // A list with one wrong text changes nothing.
        QCOMPARE(bounds.address, isTaken ? 9000 : ClientLedgerBounds().address);
    }

    void eachLevelHasItsBound_data()
    {
        QTest::addColumn<QString>("otherAddress");
        QTest::addColumn<qint64>("otherUserId");
        QTest::addColumn<qint64>("otherHeld");
        QTest::addColumn<qint64>("roomLeft");
        // The first connection holds 60 for user 7 at 192.0.2.1: its own bound leaves it 40.
        QTest::newRow("alone") << "192.0.2.2" << qint64(8) << qint64(0) << qint64(40);
        // The address holds 60 + 70 = 130 of 150, which leaves 20, less than the 40 of the
        // connection itself.
        QTest::newRow("address shared") << "192.0.2.1" << qint64(8) << qint64(70) << qint64(20);
        QTest::newRow("IPv6 /64 shared") << "::ffff:192.0.2.1" << qint64(8) << qint64(70) << qint64(20);
        // User 7 holds 60 + 50 = 110 of 120, which leaves 10.
        QTest::newRow("account shared") << "192.0.2.2" << qint64(7) << qint64(50) << qint64(10);
        // Nothing is shared but the server: 60 + 110 = 170 of 200 leaves 30. The other connection
        // is past its own bound of 100 here, and add still records it.
        QTest::newRow("total") << "192.0.2.2" << qint64(8) << qint64(110) << qint64(30);
    }

    void eachLevelHasItsBound()
    {
        QFETCH(QString, otherAddress);
        QFETCH(qint64, otherUserId);
        QFETCH(qint64, otherHeld);
        QFETCH(qint64, roomLeft);
        const auto ledger = std::make_shared<ClientLedger>(smallBounds());
        QObject firstSocket;
        QObject otherSocket;
        // No delete follows: the account is tied to the socket object given last, through which
        // of() finds it again.
        auto* first = new ConnectionAccount(ledger, QHostAddress(QStringLiteral("192.0.2.1")), &firstSocket);
        auto* other = new ConnectionAccount(ledger, QHostAddress(otherAddress), &otherSocket);
        first->setUserId(7);
        other->setUserId(otherUserId);
        // set replaces what a holder has and add changes it by a difference; the two holders
        // together make the 60 the rows count on.
        first->set(Holder::Input, 40);
        first->add(Holder::Output, 20);
        other->add(Holder::Body, otherHeld);
        // Asked from both sides of the edge: filling a bound exactly is allowed, one byte more is
        // not.
        QVERIFY(!first->wouldExceed(roomLeft));
        QVERIFY(first->wouldExceed(roomLeft + 1));
        QCOMPARE(ConnectionAccount::of(&firstSocket), first);
        QCOMPARE(first->held(), 60);
        QCOMPARE(first->held(Holder::Output), 20);
    }

    // Charges follow the login, and everything held goes with the socket, as does its admission.
    void chargesGoWithTheSocket()
    {
        const auto admission = std::make_shared<ConnectionAdmission>(10, 10);
        const auto ledger = std::make_shared<ClientLedger>(smallBounds());
        // The ledger has to be known before countUntilDestroyed, which is where the socket gets
        // the account fetched below.
        admission->setLedger(ledger);
        const QHostAddress client(QStringLiteral("192.0.2.7"));
        const QByteArray key = ConnectionAdmission::addressKey(client);
        auto socket = std::make_unique<QObject>();
        QCOMPARE(admission->admit(client), ConnectionAdmission::Verdict::Admitted);
        admission->countUntilDestroyed(socket.get(), client);
        ConnectionAccount* account = ConnectionAccount::of(socket.get());
        QVERIFY(account);
        account->set(Holder::Socket, 30);
        QCOMPARE(ledger->heldByAccount(3), 0);
        // Logging in moves what is already held, here 30, to the user; before that it counted to
        // the connection, the address and the total only.
        account->setUserId(3);
        QCOMPARE(ledger->heldByAccount(3), 30);
        account->add(Holder::Control, 5);
        account->add(Holder::Control, -50);  // more than it held: releases what it held
        QCOMPARE(account->held(Holder::Control), 0);
        // Going from 30 to 10 must take 20 off every sum. Had the release of 50 above gone below
        // zero, the sums would not come to 10.
        account->set(Holder::Socket, 10);
        QCOMPARE(ledger->heldByAddress(key), 10);
        QCOMPARE(ledger->heldByAccount(3), 10);
        QCOMPARE(ledger->heldTotal(), 10);
        // Destroying the socket is the only release: the ledger's sums and the admission's count
        // both have to return to zero without a further call.
        socket.reset();
        QCOMPARE(ledger->heldTotal(), 0);
        QCOMPARE(ledger->heldByAddress(key), 0);
        QCOMPARE(ledger->heldByAccount(3), 0);
        QCOMPARE(admission->openCount(), 0);
    }

    void graceRunsWhileOverBound()
    {
        ClientLedgerBounds bounds = smallBounds();
        // Short enough for the test to wait out; the 80 ms below leave some margin over it.
        bounds.graceMs = 50;
        const auto ledger = std::make_shared<ClientLedger>(bounds);
        QObject socket;
        auto* account = new ConnectionAccount(ledger, QHostAddress(QStringLiteral("192.0.2.1")), &socket);
        // One byte past the connection bound of 100 starts the grace period, so the first question
        // still gets no.
        account->set(Holder::Output, 101);
        QVERIFY(!account->isOverBoundPastGrace());
        QTest::qWait(80);
        QVERIFY(account->isOverBoundPastGrace());
        // Exactly 100 is within the bound and ends the overrun. Going over again starts a new
        // period, so the time already spent does not count.
        account->set(Holder::Output, 100);
        QVERIFY(!account->isOverBoundPastGrace());
        account->set(Holder::Output, 101);
        QVERIFY(!account->isOverBoundPastGrace());
    }
};

KORVEL_TEST_CLASS(tst_ClientLedger)
#include "tst_clientledger.moc"
