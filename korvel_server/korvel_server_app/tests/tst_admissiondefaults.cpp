// The built server's defaults for admitting connections and the "--hold-limit" option: an office
// behind one address is admitted whole with the default options, and a wrong bound is refused at
// start with its reason, before anything is stored.

#include <test_support/TestMain.h>

#include "BuiltServer.h"
#include "BuiltServerClient.h"

#include <client_server_protocol/src/ConnectionMessages.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <vector>

using namespace client_server_protocol;

// Starts the built server anew in each test or data row and judges it by exit code, output and the
// answers its clients get. The command-line tests go through ServerProcess::run(), which fits
// arguments on which the program ends by itself, and own the returned process. The load test takes
// a listening server from BuiltServer, whose port and certificate its clients use, and stops it
// with a signal at the end.
class tst_AdmissionDefaults : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wrongHoldLimitIsRefused_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("reason");
        // The expected text holds a backslash before each quote, as the output shows the name in
        // escaped form.
        QTest::newRow("unknown name") << QStringLiteral("speed=1") << QStringLiteral("Unknown bound \\\"speed\\\"");
        QTest::newRow("no value") << QStringLiteral("account") << QStringLiteral("A bound must be a number of bytes");
        QTest::newRow("zero") << QStringLiteral("connection=0") << QStringLiteral("A bound must be a number of bytes");
        QTest::newRow("unknown suffix") << QStringLiteral("total=2T") << QStringLiteral("A bound must be a number");
        QTest::newRow("grace not a number") << QStringLiteral("grace=soon")
                                            << QStringLiteral("The grace period must be a number of milliseconds");
    }

    void wrongHoldLimitIsRefused()
    {
        QFETCH(QString, setting);
        QFETCH(QString, reason);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        // A valid setting goes first, so the wrong one must be found although the option is
        // repeated. In the last row both settings name "grace".
        const std::unique_ptr<ServerProcess> server(ServerProcess::run(
            home.path(), ServerProcess::listenOn(home.filePath(QStringLiteral("storage")))
                             + QStringList{QStringLiteral("--hold-limit"), QStringLiteral("grace=5000"),
                                           QStringLiteral("--hold-limit"), setting}));
        QCOMPARE(server->exitCode(), 1);
        // Joined into one text, so the reason must follow the prefix directly.
        QVERIFY2(server->output().contains(QStringLiteral("Invalid '--hold-limit' option. ") + reason),
                 qPrintable(server->output()));
        QVERIFY(!QFile::exists(home.filePath(QStringLiteral("storage"))));
    }

    void helpListsTheHoldLimits()
    {
        QTemporaryDir home;
        QVERIFY(home.isValid());
        const std::unique_ptr<ServerProcess> server(ServerProcess::run(home.path(), {QStringLiteral("--help")}));
        QCOMPARE(server->exitCode(), 0);
        // Turns line breaks and column padding into single spaces, so that a phrase wrapped by the
        // help layout is still found.
        const QString help = server->output().simplified();
        QVERIFY2(help.contains(QStringLiteral("--hold-limit <NAME=VALUE>")), qPrintable(help));
        // The opening bracket asks for the name with its explanation, not just a mention of the
        // word.
        for (const char* bound : {"connection (", "address (", "account (", "total (", "grace ("})
            QVERIFY2(help.contains(QLatin1String(bound)), bound);
        QVERIFY(help.contains(QStringLiteral("Default value is 2048.")));
    }

    // 300 apps behind one office address, all logged in at the same time.
    void anOfficeBehindOneAddressIsAdmitted()
    {
        constexpr int kClients = 300;
        const std::unique_ptr<BuiltServer> server = BuiltServer::start();
        QVERIFY(server);
        // All clients use the same account too, so the defaults for one account must admit 300 as
        // well as those for one address.
        const std::vector<std::unique_ptr<Client>> office =
            Client::loginMany(kClients, server->port, server->certificate, QStringLiteral("bob"), BuiltServer::kBobPassword);
        QVERIFY2(int(office.size()) == kClients, qPrintable(server->process->output().right(3000)));
        // Every one of them still served.
        for (const auto& client : office)
            client->send(PingRequest(client->nextRequestId++, 0, 0));
        // Waiting starts only after all pings are sent, so the connections are in use together.
        // Sending raised nextRequestId, hence the minus one: a ping sent as 5 leaves 6 behind, and
        // the answer to 5 is awaited.
        for (const auto& client : office)
            QVERIFY(client->awaitAnswer<PingResponse>(client->nextRequestId - 1));
        // Read before the stop signal, so that only start-up, logins and pings are judged.
        QVERIFY(!server->process->output().contains(QStringLiteral("was refused")));
        QVERIFY(server->process->signalAndWait(SIGTERM));
    }
};

KORVEL_TEST_CLASS(tst_AdmissionDefaults)
#include "tst_admissiondefaults.moc"
