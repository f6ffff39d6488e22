// The admission of an event stream's connection lasts exactly as long as the connection, against
// the built server program: streams opened and ended one after another from one address, in every
// way a stream or its upgrade ends (ws_endings.py), never fill the address's connection bound, and
// afterwards that address still logs in over the binary protocol and over HTTPS, with its count of
// open connections back at nothing: the bound's connections at once are all taken, one more is not.

#include <test_support/TestMain.h>

#include "BuiltWebServer.h"

#include <BuiltServerClient.h>
#include <TlsTestPeer.h>

#include <QDeadlineTimer>
#include <QProcess>
#include <QSslCertificate>
#include <QTest>

#include <memory>
#include <vector>

namespace
{
const QString kEndingsScript = QStringLiteral(WEB_TEST_SCRIPTS_DIR "/ws_endings.py");
constexpr int kBound = 4;

// kBound + 1 connections at once from 127.0.0.1: how many the server took.
int takenAtOnce(quint16 port, const QSslCertificate& certificate)
{
    std::vector<std::unique_ptr<QSslSocket>> open;
    for (int i = 0; i <= kBound; ++i) {
        if (std::unique_ptr<QSslSocket> socket = connectTlsClient(port, certificate))
            open.push_back(std::move(socket));
    }
    return int(open.size());
}
} // namespace

class tst_StreamLifetime : public QObject
{
    Q_OBJECT

    // One server for all rows: each row starts by finding the bound's places all free, so what an
    // ending leaves held shows in its own row. A program start per row was most of the test's CPU.
    BuiltWebServer m_server;
    QString m_sessionId;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_server.start(2, 1, BuiltWebServer::FolderOnDisk,
                               {QStringLiteral("--max-connections-per-address"), QString::number(kBound)}));
        m_sessionId = m_server.login(2);
        QVERIFY(!m_sessionId.isEmpty());
    }

    void everyEndingFreesItsConnection_data()
    {
        QTest::addColumn<int>("streams");
        QTest::addColumn<QString>("ending");
        // Each alone, three times the bound's worth of it; then all in turn.
        for (const char* ending : {"close-frame", "tcp-close", "refused-cookie", "refused-cookie-tcp-close",
                                   "refused-cookie-silent", "unfinished-upgrade", "oversized-upgrade",
                                   "refused-handshake", "binary-close", "http-close"})
            QTest::newRow(ending) << 3 * kBound << QString::fromLatin1(ending);
        QTest::newRow("300 streams, every ending in turn") << 300 << QString();
    }

    void everyEndingFreesItsConnection()
    {
        QFETCH(int, streams);
        QFETCH(QString, ending);
        BuiltWebServer& server = m_server;
        const QString& sessionId = m_sessionId;
        QVERIFY(server.isRunning());
        const QSslCertificate certificate = QSslCertificate::fromPath(server.caFile()).value(0);
        QCOMPARE(takenAtOnce(server.port(), certificate), kBound);

        QProcess script;
        QStringList arguments{kEndingsScript, QString::number(server.port()), server.caFile(),
                              QStringLiteral("KorvelUserSessionId=") + sessionId, QString::number(streams)};
        if (!ending.isEmpty())
            arguments << ending;
        script.start(QStringLiteral("python3"), arguments);
        QVERIFY(script.waitForFinished(300000));
        const QString result = QString::fromUtf8(script.readAllStandardOutput()).trimmed();
        QVERIFY2(result == QStringLiteral("done %1").arg(streams),
                 qPrintable(result + QString::fromUtf8(script.readAllStandardError())));

        // The last ones may still be closing on the server.
        const QDeadlineTimer deadline(20000);
        int taken = 0;
        while ((taken = takenAtOnce(server.port(), certificate)) != kBound && !deadline.hasExpired())
            QTest::qWait(200);
        QCOMPARE(taken, kBound);
        QTest::qWait(200);
        const std::unique_ptr<Client> binary =
            Client::login(server.port(), certificate, QStringLiteral("user1"), BuiltWebServer::kPassword);
        QVERIFY(binary);
        QCOMPARE(server.curlAs(sessionId, QStringLiteral("rooms")).status, 200);
        QVERIFY(server.isRunning());
    }
};

KORVEL_TEST_CLASS(tst_StreamLifetime)
#include "tst_streamlifetime.moc"
