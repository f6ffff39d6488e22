// Floods of logins from one address beside the person who logged in from it: nobody's failures
// delay or refuse another person's correct login, and a full queue refuses as the server's failure
// (never as a wrong password). (tst_loginfloods: floods beside other addresses; tst_loginmemory:
// what the throttle remembers.)

#include <test_support/TestMain.h>

#include "LoginThrottleClients.h"

#include <QTest>

#include <csignal>

using namespace login_test;

namespace
{
// The queue's bound per address follows the connections an address may open; these floods fill
// the bound of the earlier default.
const QStringList kAddressBound = {QStringLiteral("--max-connections-per-address"), QStringLiteral("256")};
}

class tst_LoginFairness : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void knownPairGoesAheadOfAFlood_data()
    {
        QTest::addColumn<int>("connections");
        QTest::newRow("64 connections") << 64;
        // The address's 256 places full even after its first logins have run.
        QTest::newRow("90 connections") << 90;
    }

    // alice logged in from A once; 64 (or 90) connections from A each send 4 logins of names that
    // are no account; her correct login from A is answered success within a second.
    void knownPairGoesAheadOfAFlood()
    {
        QFETCH(int, connections);
        const std::unique_ptr<RunningServer> server = startServer({}, kAddressBound);
        QVERIFY(server);
        const auto before = server->connect(loopback(19));
        QVERIFY(before);
        QCOMPARE(before->login(QStringLiteral("alice"), kAlicePassword)->status(), LoginResponseStatus::Success);
        const auto flood = floodUnknownNames(*server, 19, connections);
        QVERIFY(!flood.empty());
        QVERIFY(server->waitForOutput(QStringLiteral("Logins from the address 127.0.0.19 are throttled")));
        LoginResponseStatus status = LoginResponseStatus::UnknownError;
        const qint64 ms = timedLogin(*server, 19, QStringLiteral("alice"), kAlicePassword, &status);
        QCOMPARE(status, LoginResponseStatus::Success);
        QVERIFY2(ms >= 0 && ms < 1000, qPrintable(QString::number(ms)));
        QVERIFY(server->process->signalAndWait(SIGTERM));
    }

    // alice logged in from A once; a flood of unknown names from A fills its bound: one more
    // login of the flood from A is refused as the server's failure (UnknownError, 503 on JSON and
    // Basic), never as a wrong password, and her correct login from A is answered success within
    // a second.
    void knownPairIsNeverRefusedForAFullQueue()
    {
        const std::unique_ptr<RunningServer> server = startServer(QStringLiteral("5,30000,30000"), kAddressBound);
        QVERIFY(server);
        const auto before = server->connect(loopback(20));
        QVERIFY(before);
        QCOMPARE(before->login(QStringLiteral("alice"), kAlicePassword)->status(), LoginResponseStatus::Success);
        // 20 free failures, then 256 delayed ones fill the address's bound.
        const auto flood = floodUnknownNames(*server, 20, 70);
        QVERIFY(!flood.empty());
        // The free failures are used and the rest wait.
        QVERIFY(server->waitForOutput(QStringLiteral("Logins from the address 127.0.0.20 are throttled")));
        const auto extra = server->connect(loopback(20));
        QVERIFY(extra);
        const auto refused = extra->login(QStringLiteral("nobody-more"), kWrongPassword, 10000);
        QVERIFY(refused);
        QCOMPARE(refused->status(), LoginResponseStatus::UnknownError);
        const HttpAnswer json = jsonLogin(server->port, server->certificate, loopback(20), QStringLiteral("nobody-json"), kWrongPassword);
        QCOMPARE(json.status, 503);
        QVERIFY2(!json.body.isEmpty(), json.body.constData());
        const HttpAnswer basic = basicStatus(server->port, server->certificate, loopback(20), QStringLiteral("nobody-basic"), kWrongPassword);
        QCOMPARE(basic.status, 503);
        LoginResponseStatus status = LoginResponseStatus::UnknownError;
        const qint64 ms = timedLogin(*server, 20, QStringLiteral("alice"), kAlicePassword, &status);
        QCOMPARE(status, LoginResponseStatus::Success);
        QVERIFY2(ms >= 0 && ms < 1000, qPrintable(QString::number(ms)));
        QVERIFY(server->process->signalAndWait(SIGTERM));
    }
};

KORVEL_TEST_CLASS(tst_LoginFairness)
#include "tst_loginfairness.moc"
