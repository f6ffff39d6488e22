// scripts/start-server.sh on the built server: the administrator password is printed once, and
// only when the server has really stored the accounts of a new folder and listens.
#include <test_support/TestMain.h>

#include "ServerProcess.h"

#include <QCryptographicHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

namespace
{
// Checks count or exclude this text, so it has to occur once in a banner and nowhere else in the
// output.
const QString kBanner = QStringLiteral("New Korvel server in");
const QString kScriptListening = QStringLiteral("Waiting for incoming connections.");

// Port 0 makes the system pick an unused port. The probe closes when the function returns, which
// leaves the number for the script to bind.
quint16 freePort()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

// The JSON API's answer to a login, through curl (the certificate is the server's self-signed one).
QString login(quint16 port, const QString& password)
{
    QProcess curl;
    curl.start(QStringLiteral("curl"),
               {QStringLiteral("-sk"), QStringLiteral("--max-time"), QStringLiteral("20"),
                QStringLiteral("https://127.0.0.1:%1/api/v1/login").arg(port), QStringLiteral("-H"),
                QStringLiteral("Content-Type: application/json"), QStringLiteral("-d"),
                QStringLiteral(R"({"userName": "admin", "password": "%1"})").arg(password)});
    // The wait is longer than curl's own limit of 20 seconds, so a hanging request ends in curl
    // first. A failed request leaves no session id in the result, and the callers' contains()
    // checks then fail.
    curl.waitForFinished(60000);
    return QString::fromUtf8(curl.readAllStandardOutput());
}
}

// The class sits in a .cpp file with Q_OBJECT, so the generated .moc has to be included after it
// at the end.
class tst_StartScript : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each test function and each data row, so no row sees the storage of
    // an earlier one. Assigning the new directory deletes the previous one.
    void init()
    {
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
    }

    // Command lines on which the server never seeds the folder print no password.
    void noBannerWhenNothingIsSeeded_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("portInUse");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("text");

        QTest::newRow("--help") << QStringList{QStringLiteral("--help")} << false << 0
                                << QStringLiteral("Example (in minimal configuration):");
        QTest::newRow("--version") << QStringList{QStringLiteral("--version")} << false << 0
                                   << QStringLiteral("Korvel Server 2.5.2.25081015");
        QTest::newRow("wrong option") << QStringList{QStringLiteral("--frobnicate")} << false << 1
                                      << QStringLiteral("Try '--help' for the list of options.");
        // The expected text stops before the port number, which differs from run to run.
        QTest::newRow("port in use") << QStringList{} << true << 255 << QStringLiteral("Cannot listen on 127.0.0.1:");
    }

    void noBannerWhenNothingIsSeeded()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, portInUse);
        QFETCH(int, exitCode);
        QFETCH(QString, text);

        // This listener is open in each row, but only the "port in use" row passes its port on. It
        // has to live until the script has finished, or the port would be free again.
        QTcpServer taken;
        QVERIFY(taken.listen(QHostAddress::LocalHost, 0));
        const std::unique_ptr<ServerProcess> script(startScript(portInUse ? taken.serverPort() : freePort()));
        script->start(arguments);
        QVERIFY(script->waitForFinished());
        QVERIFY2(script->output().contains(text), qPrintable(script->output()));
        QVERIFY2(!script->output().contains(kBanner), qPrintable(script->output()));
        // This also catches a password printed without the banner's heading.
        QVERIFY(!script->output().contains(QStringLiteral("Password:")));
        QCOMPARE(script->exitCode(), exitCode);
    }

    // A real first start prints one banner whose password logs in; the second start prints none,
    // and the password stays. An administrative command on the running server is refused in one line.
    void theFirstStartPrintsOneBannerWhosePasswordWorks()
    {
        // Both starts and the administrative commands use this one port, and the folder stays the
        // same too.
        const quint16 port = freePort();
        std::unique_ptr<ServerProcess> first(startScript(port));
        first->start({});
        // The listening line comes before the banner, so waiting for that line could return before
        // the password is in the output.
        QVERIFY2(first->waitForOutput(QStringLiteral("(shown only now")), qPrintable(first->output()));
        QCOMPARE(first->output().count(kBanner), 1);
        QVERIFY(first->output().indexOf(kScriptListening) < first->output().indexOf(kBanner));
        QVERIFY(first->output().contains(QStringLiteral("Connect to:  https://127.0.0.1:%1").arg(port)));
        // The capture takes the unbroken run of characters up to the line end: " Password:
        // Ab3x" followed by a newline gives "Ab3x".
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral(" Password:    (\\S+)\n")).match(first->output());
        QVERIFY(match.hasMatch());
        const QString password = match.captured(1);
        QVERIFY2(login(port, password).contains(QStringLiteral("\"userSessionId\"")), qPrintable(first->output()));
        // The fingerprint to compare: the served certificate's, as the server's log names it.
        const QString fingerprint = QString::fromLatin1(
            presentedCertificate(port).digest(QCryptographicHash::Sha256).toHex(':').toUpper());
        // Bytes 0a ff become "0A:FF" in the expected text. The banner and the server's log line
        // must both show exactly this form.
        QVERIFY2(first->output().contains(QStringLiteral(" Its SHA-256 fingerprint:\n   %1\n").arg(fingerprint)),
                 qPrintable(first->output()));
        QVERIFY(first->output().contains(QStringLiteral("TLS certificate SHA-256 fingerprint: ") + fingerprint));

        // Both commands run while the first server still holds the same storage folder, and each
        // must end with exit code 1.
        for (const QString& command : {QStringLiteral("--change-password"), QStringLiteral("--create-admin")}) {
            const std::unique_ptr<ServerProcess> admin(startScript(port));
            admin->start({command, QStringLiteral("--username"), QStringLiteral("carol"), QStringLiteral("--password"),
                          QStringLiteral("Other-Secret-1")});
            QVERIFY(admin->waitForFinished());
            QCOMPARE(admin->exitCode(), 1);
            QVERIFY2(admin->output().contains(QStringLiteral("Stop the running server first")), qPrintable(admin->output()));
            QVERIFY(!admin->output().contains(kBanner));
        }

        // The script hands SIGTERM on and ends as the server does.
        QVERIFY(first->signalAndWait(SIGTERM));
        // QProcess reports a process killed by a signal as CrashExit, so NormalExit shows that the
        // script ended by itself after SIGTERM.
        QCOMPARE(first->exitStatus(), QProcess::NormalExit);
        QCOMPARE(first->exitCode(), 0);
        // Counted again after the end, since more output may have arrived since the first count.
        QCOMPARE(first->output().count(kBanner), 1);

        const std::unique_ptr<ServerProcess> second(startScript(port));
        second->start({});
        // No banner is expected here, so the listening line is the sign that logins can begin.
        QVERIFY2(second->waitForOutput(kScriptListening), qPrintable(second->output()));
        QVERIFY(login(port, password).contains(QStringLiteral("\"userSessionId\"")));
        QVERIFY(second->signalAndWait(SIGTERM));
        QCOMPARE(second->exitCode(), 0);
        // Checked only after the process has ended, so that a late banner would be found too.
        QVERIFY2(!second->output().contains(kBanner), qPrintable(second->output()));
    }

private:
    // Prepares the process but does not start it. The caller owns the returned object and calls
    // start() with its arguments.
    ServerProcess* startScript(quint16 port) const
    {
        auto* script = new ServerProcess(m_home->path());
        script->setProgram(QStringLiteral(KORVEL_START_SCRIPT));
        // A reference is needed: inserting into a copy would leave the process's own environment
        // unchanged.
        QProcessEnvironment& environment = script->environment();
        environment.insert(QStringLiteral("KORVEL_NO_BUILD"), QStringLiteral("1"));
        environment.insert(QStringLiteral("KORVEL_BUILD_DIR"), QStringLiteral(KORVEL_BUILD_DIR));
        // The path depends only on m_home, so all scripts of one test share one storage folder.
        // That is how the second start finds the accounts of the first.
        environment.insert(QStringLiteral("KORVEL_STORAGE_DIR"), m_home->filePath(QStringLiteral("storage")));
        environment.insert(QStringLiteral("KORVEL_LISTEN"), QStringLiteral("127.0.0.1:%1").arg(port));
        return script;
    }

    // Replaced by init(), after the processes of the previous test, which are local to it, are
    // gone.
    std::unique_ptr<QTemporaryDir> m_home;
};

KORVEL_TEST_CLASS(tst_StartScript)
#include "tst_startscript.moc"
