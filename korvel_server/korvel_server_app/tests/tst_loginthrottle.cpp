// Logins under attack against the built server on loopback (several 127.0.0.x source addresses):
// checks of closed connections are dropped at once, an overlong password is never checked, every
// failed login is logged once without its password, an insider's successes do not clear his
// address's failures. (tst_loginthrottleattack: the owner and a colleague under a long attack;
// tst_loginfairness: floods beside well-behaved clients.)

#include <test_support/TestMain.h>

#include "LoginThrottleClients.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTest>

#include <csignal>
#include <vector>

using namespace login_test;


class tst_LoginThrottle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // 50 connections with 4 wrong logins each, closed together: their waiting checks are gone
    // within a second, and no more of them are run.
    void closedConnectionsLeaveNoChecks()
    {
        // Five free failures, then one check a second: most of the 200 logins wait.
        const std::unique_ptr<RunningServer> server = startServer(QStringLiteral("5,1000,1000"));
        QVERIFY(server);
        std::vector<std::unique_ptr<BinaryClient>> clients;
        for (int c = 0; c < 50; ++c) {
            clients.push_back(server->connect(loopback(5)));
            QVERIFY(clients.back());
            for (int i = 0; i < 4; ++i)
                clients.back()->sendLogin(QStringLiteral("bob"), kWrongPassword + QString::number(i));
            clients.back()->socket->flush();
        }
        const QString failed = failedLine(QStringLiteral("bob"), 5, QStringLiteral("binary"), QStringLiteral("wrong password"));
        // The throttle holds most of them: five free failures, then one a second.
        QVERIFY(server->waitForOutputWhere([&](const QString& output) { return output.count(failed) >= 5; }));
        QTest::qWait(500);
        const QString lastDrop = QStringLiteral("; 0 password checks wait.");
        const int dropsBefore = server->countInOutput(lastDrop);
        for (const auto& client : clients)
            client->socket->abort();
        QVERIFY2(server->waitForOutputWhere([&](const QString& output) { return output.count(lastDrop) > dropsBefore; }, 1000),
                 qPrintable(server->process->output().right(3000)));
        const int failedAtClose = server->countInOutput(failed);
        // Only checks already running when the connections went may still end.
        QTest::qWait(3000);
        QVERIFY2(server->countInOutput(failed) - failedAtClose <= QThread::idealThreadCount() + 2,
                 qPrintable(server->process->output().right(3000)));
        QVERIFY(server->process->signalAndWait(SIGTERM));
    }

    void overlongPassword_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("length");
        QTest::newRow("binary, one past the bound") << "binary" << 1025;
        // UTF-16 on the wire: a frame of almost 8 MiB.
        QTest::newRow("binary, 4 Mi characters") << "binary" << int(4 * kMiB - 1024);
        QTest::newRow("JSON, one past the bound") << "JSON" << 1025;
        QTest::newRow("Basic, one past the bound") << "Basic" << 1025;
    }

    // Refused as a wrong password is, without a check: the log says why.
    void overlongPassword()
    {
        QFETCH(QString, way);
        QFETCH(int, length);
        const std::unique_ptr<RunningServer> server = startServer();
        QVERIFY(server);
        const QString password(length, u'p');
        bool isAnswered = true;
        if (way == QLatin1String("binary")) {
            const std::unique_ptr<BinaryClient> client = server->connect(loopback(7));
            QVERIFY(client);
            // Before a session frames are small: one that large is refused unread, never as a login.
            // The refusal's line ends the wait for an answer that would not come.
            const int id = client->sendLogin(QStringLiteral("bob"), password);
            const QString refused = QStringLiteral("Invalid dataLength");
            (void)QTest::qWaitFor(
                [&] {
                    return client->answer(id) || !client->isOpen()
                           || (length > 1025 && server->countInOutput(refused) > 0);
                },
                30000);
            const std::shared_ptr<LoginResponse> response = client->answer(id);
            if (length > 1025 && !response) {
                QVERIFY(server->waitForOutput(refused));
                isAnswered = false;
            } else {
                QVERIFY(response);
                QCOMPARE(response->status(), LoginResponseStatus::InvalidPasswordError);
            }
        } else if (way == QLatin1String("JSON")) {
            const HttpAnswer answer = jsonLogin(server->port, server->certificate, loopback(7), QStringLiteral("bob"), password);
            QCOMPARE(answer.status, 401);
        } else {
            const HttpAnswer answer = basicStatus(server->port, server->certificate, loopback(7), QStringLiteral("bob"), password);
            QCOMPARE(answer.status, 401);
            QVERIFY2(answer.body.contains("Invalid password"), answer.body.constData());
        }
        const QString line = failedLine(QStringLiteral("bob"), 7, way, QStringLiteral("the password is longer than 1024 characters"));
        if (isAnswered)
            QVERIFY(server->waitForOutput(line));
        // The server still answers a login at once.
        const std::unique_ptr<BinaryClient> bob = server->connect(loopback(8));
        QVERIFY(bob);
        const std::shared_ptr<LoginResponse> good = bob->login(QStringLiteral("bob"), kBobPassword);
        QVERIFY(good);
        QCOMPARE(good->status(), LoginResponseStatus::Success);
        QVERIFY(!server->process->output().contains(failedLine(QStringLiteral("bob"), 7, way, QStringLiteral("wrong password"))));
        QVERIFY(server->process->signalAndWait(SIGTERM));
    }

    void failedLoginLogLines_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("userName");
        QTest::addColumn<QString>("reason");
        QTest::newRow("binary, wrong password") << "binary" << "bob" << "wrong password";
        QTest::newRow("binary, unknown user") << "binary" << "nobody" << "no such user";
        QTest::newRow("JSON, wrong password") << "JSON" << "bob" << "wrong password";
        QTest::newRow("JSON, unknown user") << "JSON" << "nobody" << "no such user";
        QTest::newRow("Basic, wrong password") << "Basic" << "bob" << "wrong password";
        QTest::newRow("Basic, unknown user") << "Basic" << "nobody" << "no such user";
    }

    // One warning per failed login, with the name, the address and the way; never the password.
    void failedLoginLogLines()
    {
        QFETCH(QString, way);
        QFETCH(QString, userName);
        QFETCH(QString, reason);
        const std::unique_ptr<RunningServer> server = startServer();
        QVERIFY(server);
        if (way == QLatin1String("binary")) {
            const std::unique_ptr<BinaryClient> client = server->connect(loopback(6));
            QVERIFY(client);
            QVERIFY(client->login(userName, kWrongPassword));
        } else if (way == QLatin1String("JSON")) {
            QCOMPARE(jsonLogin(server->port, server->certificate, loopback(6), userName, kWrongPassword).status, 401);
        } else {
            QCOMPARE(basicStatus(server->port, server->certificate, loopback(6), userName, kWrongPassword).status, 401);
        }
        const QString line = failedLine(userName, 6, way, reason);
        QVERIFY(server->waitForOutput(line));
        QVERIFY(server->process->signalAndWait(SIGTERM));
        const QString output = server->process->output();
        QCOMPARE(output.count(line), 1);
        QCOMPARE(output.count(QStringLiteral("Failed login")), 1);
        const QString shown = output.split(u'\n').filter(line).value(0);
        QVERIFY2(shown.contains(QStringLiteral("Warning"), Qt::CaseInsensitive), qPrintable(shown));
        QVERIFY2(!output.contains(kWrongPassword), qPrintable(output.right(3000)));
    }

    void unknownNamesAndInsiders_data()
    {
        QTest::addColumn<QStringList>("attempts");
        // Free: 3 failures of an account on an address, 4 of an address; the delay 600 ms.
        // An insider's own logins between his guesses clear nothing of his address's count.
        QTest::newRow("insider between his own logins")
            << QStringList{"bob", "alice", "admin", "alice", "bob", "alice", "admin", "alice", "bob"};
        QTest::newRow("unknown names") << QStringList{"n1", "n2", "n3", "n4", "n5"};
        QTest::newRow("unknown names between an insider's logins")
            << QStringList{"n1", "alice", "n2", "alice", "n3", "alice", "n4", "alice", "n5"};
    }

    // From one address: every name but alice gets a wrong password, alice her own. The last
    // guess comes after the address's free failures and waits; the ones before do not.
    void unknownNamesAndInsiders()
    {
        QFETCH(QStringList, attempts);
        const std::unique_ptr<RunningServer> server = startServer(QStringLiteral("3,600,600,4,100"));
        QVERIFY(server);
        const std::unique_ptr<BinaryClient> client = server->connect(loopback(4));
        QVERIFY(client);
        // A session per connection: the insider logs in on a new one each time.
        for (int i = 0; i < attempts.size(); ++i) {
            const bool isOwn = attempts[i] == QLatin1String("alice");
            const std::unique_ptr<BinaryClient> wire = isOwn ? server->connect(loopback(4)) : nullptr;
            BinaryClient* used = isOwn ? wire.get() : client.get();
            QVERIFY(used);
            QElapsedTimer elapsed;
            elapsed.start();
            const std::shared_ptr<LoginResponse> response = used->login(attempts[i], isOwn ? kAlicePassword : kWrongPassword);
            QVERIFY(response);
            QCOMPARE(response->status() == LoginResponseStatus::Success, isOwn);
            if (i == attempts.size() - 1)
                QVERIFY2(elapsed.elapsed() >= 450, qPrintable(QString::number(elapsed.elapsed())));
        }
        QVERIFY(server->process->signalAndWait(SIGTERM));
    }
};

KORVEL_TEST_CLASS(tst_LoginThrottle)
#include "tst_loginthrottle.moc"
