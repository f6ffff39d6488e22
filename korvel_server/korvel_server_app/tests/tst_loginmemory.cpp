// What the login throttle remembers, against the built server: known addresses outlive a
// restart, and the owner's success leaves the guesser's count alone.

#include <test_support/TestMain.h>

#include "LoginThrottleClients.h"

#include <QElapsedTimer>
#include <QTest>

#include <csignal>
#include <vector>

using namespace login_test;

class tst_LoginMemory : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // bob logs in from 127.0.0.1; the server restarts; 10 wrong passwords for bob from other
    // addresses; bob's correct login from 127.0.0.1 is answered within a second.
    void knownPairsOutliveARestart()
    {
        const QString throttle = QStringLiteral("100,3000,3000,100,10");
        const std::unique_ptr<RunningServer> server = startServer(throttle);
        QVERIFY(server);
        {
            const auto bob = server->connect(loopback(1));
            QVERIFY(bob);
            QCOMPARE(bob->login(QStringLiteral("bob"), kBobPassword)->status(), LoginResponseStatus::Success);
        }
        QVERIFY(server->process->signalAndWait(SIGTERM));
        QVERIFY(launchServer(*server, throttle));
        std::vector<std::unique_ptr<BinaryClient>> guessers;
        for (int g = 0; g < 10; ++g) {
            guessers.push_back(server->connect(loopback(30 + g)));
            QVERIFY(guessers.back());
            const auto response = guessers.back()->login(QStringLiteral("bob"), kWrongPassword);
            QVERIFY(response);
            QCOMPARE(response->status(), LoginResponseStatus::InvalidPasswordError);
        }
        LoginResponseStatus status = LoginResponseStatus::UnknownError;
        const qint64 ms = timedLogin(*server, 1, QStringLiteral("bob"), kBobPassword, &status);
        QCOMPARE(status, LoginResponseStatus::Success);
        QVERIFY2(ms >= 0 && ms < 1000, qPrintable(QString::number(ms)));
        QVERIFY(server->process->signalAndWait(SIGTERM));
    }

    // 5 wrong guesses for bob from G; bob's own good login from his address; G's next guess is
    // still delayed.
    void ownersSuccessLeavesTheGuessersCount()
    {
        const std::unique_ptr<RunningServer> server = startServer(QStringLiteral("100,5000,5000,100,5"));
        QVERIFY(server);
        // 127.0.0.1 is bob's address: he logged in from it.
        {
            const auto bob = server->connect(loopback(1));
            QVERIFY(bob);
            QCOMPARE(bob->login(QStringLiteral("bob"), kBobPassword)->status(), LoginResponseStatus::Success);
        }
        const auto guesser = server->connect(loopback(40));
        QVERIFY(guesser);
        for (int i = 0; i < 5; ++i) {
            const auto response = guesser->login(QStringLiteral("bob"), kWrongPassword + QString::number(i));
            QVERIFY(response);
        }
        {
            const auto bob = server->connect(loopback(1));
            QVERIFY(bob);
            QCOMPARE(bob->login(QStringLiteral("bob"), kBobPassword)->status(), LoginResponseStatus::Success);
        }
        QElapsedTimer elapsed;
        elapsed.start();
        const auto next = guesser->login(QStringLiteral("bob"), kWrongPassword);
        QVERIFY(next);
        QCOMPARE(next->status(), LoginResponseStatus::InvalidPasswordError);
        QVERIFY2(elapsed.elapsed() >= 3000, qPrintable(QString::number(elapsed.elapsed())));
        QVERIFY(server->process->signalAndWait(SIGTERM));
    }
};

KORVEL_TEST_CLASS(tst_LoginMemory)
#include "tst_loginmemory.moc"
