// Crash simulation through the built server: an administrator logged in over TLS asks for a crash
// of the main thread or of a worker thread, and the server dies by its signal leaving a crash
// report; any other type is only answered.

#include <test_support/TestMain.h>

#include "BuiltServerClient.h"
#include "ServerProcess.h"
#include "TestServerCertificate.h"
#include "TlsTestPeer.h"

#include <client_server_protocol/src/ConnectionMessages.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace client_server_protocol;

namespace
{
// Used twice, in the server's environment and in the login request; the two must match or the
// login fails.
const QString kCrashAdminPassword = QStringLiteral("Admin-pass-1");

// Reads until a message of `type` came; null when the server closed first.
std::unique_ptr<NetworkMessage> awaitMessage(QSslSocket* socket, QByteArray& buffer, NetworkMessageType type)
{
    // Envelopes of another type, and ones that do not parse, are dropped for good, so a caller
    // must await messages in the order they arrive. There is no time limit in this loop itself: it
    // ends on a match or when a read yields nothing.
    for (;;) {
        const QList<QByteArray> envelopes = readEnvelopes(socket, buffer, 1);
        if (envelopes.isEmpty())
            return nullptr;
        for (const QByteArray& envelope : envelopes) {
            std::unique_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(envelope));
            if (message && message->type() == type)
                return message;
        }
    }
}
} // namespace

class tst_CrashSimulation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void crash_data()
    {
        QTest::addColumn<int>("crashThreadType");
        QTest::addColumn<bool>("dies");
        QTest::newRow("main thread") << 0 << true;
        QTest::newRow("worker thread") << 1 << true;
        // 2 stands for a value that is neither of the two thread types above; the server must
        // answer it and keep running.
        QTest::newRow("no such thread") << 2 << false;
    }

    void crash()
    {
        QFETCH(int, crashThreadType);
        QFETCH(bool, dies);
        // Declared before the server, so it is destroyed after it: the directory outlives the
        // process that writes there.
        QTemporaryDir home;
        const QString storage = home.filePath(QStringLiteral("storage"));
        QVERIFY(storeTestSelfSignedCertificate(storage));
        ServerProcess server(home.path());
        server.environment().insert(QStringLiteral("KORVEL_ADMIN_PASSWORD"), kCrashAdminPassword);
        server.start(ServerProcess::listenOn(storage));
        // The port is parsed from the server's output, so that output must have arrived before the
        // next line reads it.
        QVERIFY2(server.waitForOutput(QStringLiteral("Waiting for incoming connections.")), qPrintable(server.output()));
        const quint16 port = listeningPort(server.output());
        QVERIFY(port != 0);

        std::unique_ptr<QSslSocket> socket = connectTlsClient(port, presentedCertificate(port));
        QVERIFY(socket);
        // Shared by both awaits below, so bytes left over from one read are still there for the
        // next.
        QByteArray buffer;
        socket->write(frameOf(LoginRequest(1, QStringLiteral("admin"), kCrashAdminPassword, ClientType::LinuxDesktop, QString(), false)));
        std::unique_ptr<NetworkMessage> login = awaitMessage(socket.get(), buffer, NetworkMessageType::LoginResponse);
        QVERIFY(login);
        QCOMPARE(static_cast<LoginResponse&>(*login).status(), LoginResponseStatus::Success);

        socket->write(frameOf(SimulateServerCrashRequest(2, qint8(crashThreadType))));
        // Waiting for the server's end below serves no event loop: the request must be out first.
        QVERIFY(socket->waitForBytesWritten(10000));
        if (!dies) {
            QVERIFY(awaitMessage(socket.get(), buffer, NetworkMessageType::SimulateServerCrashResponse));
            // An answer alone does not prove the server unharmed; it must also still end in an
            // orderly way, with code 0.
            QVERIFY(server.signalAndWait(SIGTERM));
            if (server.exitStatus() != QProcess::NormalExit || server.exitCode() != 0) {
                // The temporary directory goes away with the test, so the log texts are copied
                // into the failure message.
                QDirIterator it(home.filePath(QStringLiteral("data")), {QStringLiteral("*.log")}, QDir::Files, QDirIterator::Subdirectories);
                QString reports;
                while (it.hasNext()) {
                    QFile file(it.next());
                    if (file.open(QIODevice::ReadOnly))
                        reports += QString::fromUtf8(file.readAll());
                }
                QFAIL(qPrintable(QStringLiteral("exit %1: ").arg(server.exitCode()) + reports));
            }
            return;
        }
        QVERIFY(server.waitForFinished());
        // Checked before the code: a normal exit that happened to return the number of SIGSEGV
        // would otherwise pass the next line.
        QCOMPARE(server.exitStatus(), QProcess::CrashExit);
        QCOMPARE(server.exitCode(), SIGSEGV);
        QStringList reports;
        QDirIterator it(home.filePath(QStringLiteral("data")), {QStringLiteral("*.log")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            reports << it.next();
        // The filter looks at the whole path, so ordinary logs elsewhere under data do not count.
        // No report fails the test, and so do two for one crash.
        QCOMPARE(reports.filter(QStringLiteral("crash_reports")).size(), 1);
    }
};

KORVEL_TEST_CLASS(tst_CrashSimulation)
#include "tst_crashsimulation.moc"
