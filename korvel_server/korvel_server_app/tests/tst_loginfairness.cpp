// Floods of logins against the built server beside well-behaved clients: nobody's failures delay
// or refuse another person's correct login, and a full queue refuses as the server's failure
// (never as a wrong password). (tst_loginmemory: what the throttle remembers.)

#include "LoginThrottleClients.h"

#include <QElapsedTimer>
#include <QTest>

#include <csignal>
#include <vector>

using namespace login_test;

namespace
{
// The queue's bound per address follows the connections an address may open; these floods fill
// the bound of the earlier default.
const QStringList kAddressBound = {QStringLiteral("--max-connections-per-address"), QStringLiteral("256")};

// 64 connections from `address`, each with 4 logins of names that are no account.
std::vector<std::unique_ptr<BinaryClient>> floodUnknownNames(const RunningServer& server, int address, int connections = 64)
{
    std::vector<std::unique_ptr<BinaryClient>> clients;
    for (int c = 0; c < connections; ++c) {
        auto client = server.connect(loopback(address));
        if (!client)
            return {};
        for (int i = 0; i < 4; ++i)
            client->sendLogin(QStringLiteral("nobody%1x%2").arg(c).arg(i), kWrongPassword);
        client->socket->flush();
        clients.push_back(std::move(client));
    }
    return clients;
}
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

    // 200 connections from one address each send bob's correct password at once; alice's login
    // from another address is answered within half a second.
    void manyConnectionsOfOneAddressGetOneAddressShare()
    {
        // Checks of a real cost: two hundred of them take seconds.
        auto server = std::make_unique<RunningServer>();
        QVERIFY(server->launch({}, {{QStringLiteral("KORVEL_PASSWORD_HASH_COST"), QStringLiteral("19456,2,1")}}));
        const auto aliceBefore = server->connect(loopback(22));
        QVERIFY(aliceBefore);
        QCOMPARE(aliceBefore->login(QStringLiteral("alice"), kAlicePassword)->status(), LoginResponseStatus::Success);
        std::vector<std::unique_ptr<BinaryClient>> bobs;
        for (int c = 0; c < 200; ++c) {
            bobs.push_back(server->connect(loopback(21)));
            QVERIFY(bobs.back());
        }
        for (const auto& bob : bobs) {
            bob->sendLogin(QStringLiteral("bob"), kBobPassword);
            bob->socket->flush();
        }
        QTest::qWait(100);
        LoginResponseStatus status = LoginResponseStatus::UnknownError;
        const qint64 ms = timedLogin(*server, 22, QStringLiteral("alice"), kAlicePassword, &status);
        QCOMPARE(status, LoginResponseStatus::Success);
        QVERIFY2(ms >= 0 && ms < 500, qPrintable(QString::number(ms)));
        QVERIFY(server->process->signalAndWait(SIGTERM));
    }

    // 40 addresses × 64 connections × 4 logins of unknown names; another logged-in client's pings
    // every 50 ms are each answered within 100 ms.
    void floodOfManyAddressesLeavesPingsFast()
    {
        const std::unique_ptr<RunningServer> server = startServer();
        QVERIFY(server);
        const auto bob = server->connect(loopback(1));
        QVERIFY(bob);
        QCOMPARE(bob->login(QStringLiteral("bob"), kBobPassword)->status(), LoginResponseStatus::Success);
        std::vector<std::vector<std::unique_ptr<BinaryClient>>> floods;
        qint64 slowest = 0;
        for (int a = 0; a < 40; ++a) {
            floods.push_back(floodUnknownNames(*server, 100 + a));
            QVERIFY(!floods.back().empty());
            const qint64 ms = bob->ping();
            slowest = qMax(slowest, ms < 0 ? 100000 : ms);
        }
        QElapsedTimer during;
        during.start();
        // The delays of the flood's addresses end 1, 2, 4 and 8 s after their last failures.
        while (during.elapsed() < 10000) {
            QTest::qWait(50);
            const qint64 ms = bob->ping();
            slowest = qMax(slowest, ms < 0 ? 100000 : ms);
        }
        QVERIFY2(slowest <= 100, qPrintable(QString::number(slowest)));
        QVERIFY(server->process->signalAndWait(SIGTERM));
    }
};

QTEST_GUILESS_MAIN(tst_LoginFairness)
#include "tst_loginfairness.moc"
