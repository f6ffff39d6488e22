// The built server program in a child process, its listener using the stored TLS options (a test
// CA's certificate, written through the engine before the start), answered by curl with that CA:
// the OPTIONS bytes, login with its cookie, status by the cookie, the welcome page and a file of
// --web-root-dir.

#include <test_support/TestMain.h>

#include "ServerProcess.h"
#include "WebFixture.h"

#include <engine/Engine.h>
#include <engine/UserEngine.h>
#include <persistent_data_entities/PasswordHash.h>
#include <persistent_data_entities/User.h>

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

// The single slot is one long scenario in which later steps need earlier ones: storage and web
// root must exist before the start, the port is known only from the running program's output, and
// the status request needs the cookie taken from the login reply.
class tst_WebProgram : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theBuiltServerAnswersCurlWithTheStoredCertificate()
    {
        // Declared before the server object, so it is destroyed after it: the directory with the
        // storage, certificates and web root outlives the child process object that uses it.
        QTemporaryDir home;
        const QString storage = home.filePath(QStringLiteral("storage"));
        const QString root = home.filePath(QStringLiteral("root"));
        QVERIFY(QDir().mkpath(root));
        QFile page(root + QStringLiteral("/page.html"));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<p>from the web root</p>");
        page.close();
        TestCertificates certificates;
        QVERIFY(certificates.make(home.filePath(QStringLiteral("certificates"))));
        // The account is stored with a hash of the password, while the login further down sends
        // the plain text.
        QVERIFY(prepareStorage(storage, certificates, [](Engine* engine) {
            engine->userEngine()->createUser(User(1, QStringLiteral("web"), PasswordHash::make(QStringLiteral("Secret-1!")),
                                                  UserStatus::Active, false, UserProperties(), 1, 1));
        }));
        ServerProcess server(home.path());
        server.start(ServerProcess::listenOn(storage) + QStringList{QStringLiteral("--web-root-dir"), root});
        QVERIFY2(server.waitForOutput(QStringLiteral("Waiting for incoming connections.")), qPrintable(server.output()));
        const QRegularExpressionMatch bound =
            QRegularExpression(QStringLiteral("bound to 127\\.0\\.0\\.1:(\\d+)")).match(server.output());
        QVERIFY2(bound.hasMatch(), qPrintable(server.output()));
        const QString base = QStringLiteral("https://127.0.0.1:") + bound.captured(1);
        // With -i curl prints the header block in front of the body, so one output holds both for
        // the checks below. With --cacert curl accepts only a certificate chain that leads to the
        // test CA.
        const auto curl = [&](const QString& path, const QStringList& arguments) {
            return runChild(QStringLiteral("curl"), QStringList{QStringLiteral("-s"), QStringLiteral("-i"),
                                                                QStringLiteral("--cacert"), certificates.caCertificateFile()}
                                                        + arguments + QStringList{base + path});
        };

        const ProcessOutput options = curl(QStringLiteral("/api/v1/login"), {QStringLiteral("-X"), QStringLiteral("OPTIONS")});
        QCOMPARE(options.exitCode, 0);
        // Compared byte for byte, so an added header, another header order or a body of any length
        // fails here.
        QCOMPARE(options.output, QByteArray("HTTP/1.1 200 OK\r\n"
                                            "Connection: close\r\n"
                                            "Access-Control-Allow-Headers: Authorization, Origin, X-Requested-With, "
                                            "Content-Type, Accept, X-Filter\r\n"
                                            "Access-Control-Allow-Methods: HEAD, GET, OPTIONS, POST, PUT, DELETE\r\n"
                                            "Cache-Control: private, max-age=0, s-maxage=0, no-cache, no-store\r\n"
                                            "Content-Length: 0\r\n\r\n"));

        const ProcessOutput login = curl(QStringLiteral("/api/v1/login"),
                                         {QStringLiteral("--data-binary"),
                                          QStringLiteral("{\"userName\":\"web\",\"password\":\"Secret-1!\"}")});
        QVERIFY2(login.output.startsWith("HTTP/1.1 200 OK\r\n"), login.output.constData());
        // The session id is 64 lowercase hex digits, that is 32 bytes. The closing line break in
        // the pattern also pins that no further attribute follows SameSite.
        const QRegularExpressionMatch cookie = QRegularExpression(
            QStringLiteral("Set-Cookie: KorvelUserSessionId=([0-9a-f]{64});Path=/api/v1;Secure;HttpOnly;SameSite=Strict;\r\n"))
                                                   .match(QString::fromUtf8(login.output));
        QVERIFY2(cookie.hasMatch(), login.output.constData());
        const ProcessOutput wrong = curl(QStringLiteral("/api/v1/login"),
                                         {QStringLiteral("--data-binary"), QStringLiteral("{\"userName\":\"web\",\"password\":\"x\"}")});
        QVERIFY(wrong.output.startsWith("HTTP/1.1 401 Unauthorized\r\n"));
        QVERIFY(wrong.output.contains("\"errorText\": \"The username or password is invalid.\""));

        // Each curl run is a new process without a cookie store, so the id is handed over
        // explicitly.
        const ProcessOutput status = curl(QStringLiteral("/api/v1/status"),
                                          {QStringLiteral("--cookie"), QStringLiteral("KorvelUserSessionId=") + cookie.captured(1)});
        QVERIFY2(status.output.contains("\"userSessionId\": \"" + cookie.captured(1).toLatin1() + "\""), status.output.constData());
        const ProcessOutput file = curl(QStringLiteral("/page.html"), {});
        QVERIFY(file.output.startsWith("HTTP/1.1 200 OK\r\n"));
        // The blank line ends the headers, so matching it together with the text proves that the
        // body is exactly the file. The request carries no cookie and its path is outside /api/v1.
        QVERIFY(file.output.endsWith("\r\n\r\n<p>from the web root</p>"));

        // Must stay last, as it ends the server. Exit code 0 shows that SIGTERM leads to a normal
        // exit and not to death by the signal.
        QVERIFY(server.signalAndWait(SIGTERM));
        QCOMPARE(server.exitCode(), 0);
    }
};

KORVEL_TEST_CLASS(tst_WebProgram)
#include "tst_webprogram.moc"
