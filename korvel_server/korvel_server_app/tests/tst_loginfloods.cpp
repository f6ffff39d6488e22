// Floods of logins against the built server beside well-behaved clients of other addresses:
// neither many connections of one address nor many addresses slow another address's login or
// pings. (tst_loginfairness: floods beside the person of the same address.)

#include <test_support/TestMain.h>

#include "LoginThrottleClients.h"

#include <QElapsedTimer>
#include <QTest>

#include <csignal>
#include <vector>

using namespace login_test;

class tst_LoginFloods : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // 200 connections from one address each send bob's correct password at once; alice's login
    // from another address is answered within half a second more than on the idle server.
    void manyConnectionsOfOneAddressGetOneAddressShare()
    {
        // Checks of a real cost: two hundred of them take seconds.
        auto server = std::make_unique<RunningServer>();
        QVERIFY(server->launch({}, {{QStringLiteral("KORVEL_PASSWORD_HASH_COST"), QStringLiteral("19456,2,1")}}));
        const auto aliceBefore = server->connect(loopback(22));
        QVERIFY(aliceBefore);
        QCOMPARE(aliceBefore->login(QStringLiteral("alice"), kAlicePassword)->status(), LoginResponseStatus::Success);
        // What her login takes on the idle server (a handshake and a check: a third of a second on
        // two busy cores) is allowed beside the half second the flood may add.
        LoginResponseStatus idleStatus = LoginResponseStatus::UnknownError;
        const qint64 idleMs = timedLogin(*server, 22, QStringLiteral("alice"), kAlicePassword, &idleStatus);
        QCOMPARE(idleStatus, LoginResponseStatus::Success);
        const std::vector<std::unique_ptr<BinaryClient>> bobs = server->connectMany(loopback(21), 200);
        QVERIFY(!bobs.empty());
        for (const auto& bob : bobs) {
            bob->sendLogin(QStringLiteral("bob"), kBobPassword);
            bob->socket->flush();
        }
        QTest::qWait(100);
        LoginResponseStatus status = LoginResponseStatus::UnknownError;
        const qint64 ms = timedLogin(*server, 22, QStringLiteral("alice"), kAlicePassword, &status);
        QCOMPARE(status, LoginResponseStatus::Success);
        QVERIFY2(ms >= 0 && ms < 500 + idleMs,
                 qPrintable(QStringLiteral("%1 ms, %2 ms on the idle server").arg(ms).arg(idleMs)));
        QVERIFY(server->process->signalAndWait(SIGTERM));
    }

    // 40 addresses × 64 connections × 4 logins of unknown names; another logged-in client's pings
    // every 50 ms are each answered within 200 ms more than on the idle server.
    void floodOfManyAddressesLeavesPingsFast()
    {
        // Delays an eighth of the default's: what is measured is the pings beside their end.
        const std::unique_ptr<RunningServer> server = startServer(QStringLiteral("5,125,30000"));
        QVERIFY(server);
        const auto bob = server->connect(loopback(1));
        QVERIFY(bob);
        QCOMPARE(bob->login(QStringLiteral("bob"), kBobPassword)->status(), LoginResponseStatus::Success);
        // What the machine itself adds to a round trip is measured first, on the idle server, and
        // allowed beside 200 ms: on two busy cores this client's own handshakes add a hundred ms
        // to its pings, where the old queue's scans held them for seconds.
        qint64 idleSlowest = 0;
        for (int i = 0; i < 20; ++i) {
            QTest::qWait(50);
            const qint64 ms = bob->ping();
            QVERIFY(ms >= 0);
            idleSlowest = qMax(idleSlowest, ms);
        }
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
        // The delays of the flood's addresses end 0.125, 0.25, 0.5 and 1 s after their last failures.
        while (during.elapsed() < 2000) {
            QTest::qWait(50);
            const qint64 ms = bob->ping();
            slowest = qMax(slowest, ms < 0 ? 100000 : ms);
        }
        QVERIFY2(slowest <= 200 + idleSlowest,
                 qPrintable(QStringLiteral("%1 ms, %2 ms on the idle server").arg(slowest).arg(idleSlowest)));
        QVERIFY(server->process->signalAndWait(SIGTERM));
    }
};

KORVEL_TEST_CLASS(tst_LoginFloods)
#include "tst_loginfloods.moc"
