// An attacker holding a hundred wrong logins of an account against the built server keeps
// neither its owner nor a colleague behind the same address waiting.

#include <test_support/TestMain.h>

#include "LoginThrottleClients.h"

#include <QElapsedTimer>
#include <qtaux_core/serialization/DataFrame.h>
#include <QTest>

#include <csignal>
#include <vector>

using namespace login_test;

class tst_LoginThrottleAttack : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // 100 connections from 127.0.0.2, each with one wrong password for bob always outstanding,
    // for a quarter of a minute. Meanwhile bob logs in from 127.0.0.1, where he logged in before (binary,
    // JSON and Basic in turn), and alice from 127.0.0.2, where she did: each answered within 1 s.
    void ownerAndColleagueAreNotLockedOut()
    {
        // Delays that reach their longest within seconds: a quarter of a minute holds many of the
        // attacker's rounds at the longest delay, as two minutes of the default ones did. The
        // longest is still past the owner's bound, so a login held behind the attacker's delays
        // is caught.
        const std::unique_ptr<RunningServer> server = startServer(QStringLiteral("5,100,1500"));
        QVERIFY(server);
        const auto bobBefore = server->connect(loopback(1));
        QVERIFY(bobBefore);
        QCOMPARE(bobBefore->login(QStringLiteral("bob"), kBobPassword)->status(), LoginResponseStatus::Success);
        const auto aliceBefore = server->connect(loopback(2));
        QVERIFY(aliceBefore);
        QCOMPARE(aliceBefore->login(QStringLiteral("alice"), kAlicePassword)->status(), LoginResponseStatus::Success);

        std::vector<std::unique_ptr<BinaryClient>> attackers;
        std::vector<int> outstanding;
        for (int c = 0; c < 100; ++c) {
            attackers.push_back(server->connect(loopback(2)));
            QVERIFY(attackers.back());
            outstanding.push_back(attackers.back()->sendLogin(QStringLiteral("bob"), kWrongPassword));
        }
        int attempts = 100;
        // Pings keep the waiting connections from the silence limit.
        QElapsedTimer sincePing;
        sincePing.start();
        const auto keepAttacking = [&] {
            if (sincePing.elapsed() > 10000) {
                for (const auto& attacker : attackers)
                    attacker->socket->write(frameOf(PingRequest(attacker->nextRequestId++, 0, 0)));
                sincePing.restart();
            }
            for (size_t c = 0; c < attackers.size(); ++c) {
                if (attackers[c]->answer(outstanding[c])) {
                    outstanding[c] = attackers[c]->sendLogin(QStringLiteral("bob"), kWrongPassword + QString::number(attempts));
                    ++attempts;
                }
            }
        };
        const QString failed = failedLine(QStringLiteral("bob"), 2, QStringLiteral("binary"), QStringLiteral("wrong password"));
        // The free failures are used up.
        QVERIFY(QTest::qWaitFor([&] {
            keepAttacking();
            return attempts >= 106;
        }, 20000));

        QList<qint64> times;
        qint64 slowest = 0;
        QString slowestWay;
        const QString freezeLine = QStringLiteral("Freeze for ");
        int freezesBefore = server->countInOutput(freezeLine);
        int frozenRounds = 0;
        QElapsedTimer attack;
        attack.start();
        for (int round = 0; attack.elapsed() < 15000; ++round) {
            QElapsedTimer elapsed;
            elapsed.start();
            bool isSuccess = false;
            QString way;
            const auto binaryLogin = [&server](int address, const QString& userName, const QString& password) {
                const auto wire = server->connect(loopback(address));
                const auto response = wire ? wire->login(userName, password, 5000) : nullptr;
                return response && response->status() == LoginResponseStatus::Success;
            };
            switch (round % 4) {
            case 0:
                way = QStringLiteral("bob binary");
                isSuccess = binaryLogin(1, QStringLiteral("bob"), kBobPassword);
                break;
            case 1:
                way = QStringLiteral("bob JSON");
                isSuccess = jsonLogin(server->port, server->certificate, loopback(1), QStringLiteral("bob"), kBobPassword).status == 200;
                break;
            case 2:
                way = QStringLiteral("bob Basic");
                isSuccess = basicStatus(server->port, server->certificate, loopback(1), QStringLiteral("bob"), kBobPassword).status == 200;
                break;
            case 3:
                way = QStringLiteral("alice binary from the attacker's address");
                isSuccess = binaryLogin(2, QStringLiteral("alice"), kAlicePassword);
                break;
            }
            const qint64 ms = elapsed.elapsed();
            QVERIFY2(isSuccess, qPrintable(way));
            // The attack goes on between the logins.
            (void)QTest::qWaitFor([&] {
                keepAttacking();
                return false;
            }, 1000);
            // A stall of the server's whole main thread (the machine's disk under other load
            // holding a COMMIT) is no wait in the password checks: such rounds are counted apart.
            const int freezes = server->countInOutput(freezeLine);
            if (freezes > freezesBefore && ms >= 1000) {
                ++frozenRounds;
                qInfo() << way << ms << "ms during a freeze of the server's main thread";
            } else {
                times << ms;
                if (ms > slowest) {
                    slowest = ms;
                    slowestWay = way;
                }
            }
            freezesBefore = freezes;
        }
        int stillOpen = 0;
        for (const auto& attacker : attackers)
            stillOpen += attacker->isOpen() ? 1 : 0;
        qInfo() << "logins" << times.size() << "slowest ms" << slowest << slowestWay << "attack attempts" << attempts
                << "failed checks" << server->countInOutput(failed) << "attackers still connected" << stillOpen;
        QCOMPARE(stillOpen, 100);
        QVERIFY2(frozenRounds <= times.size() / 10, qPrintable(QString::number(frozenRounds)));
        QVERIFY2(slowest < 1000, qPrintable(QStringLiteral("%1 ms: %2").arg(slowest).arg(slowestWay)));
        QVERIFY(server->process->signalAndWait(SIGTERM));
    }
};

KORVEL_TEST_CLASS(tst_LoginThrottleAttack)
#include "tst_loginthrottleattack.moc"
