// What the built server's TLS offers, asked by real clients from Debian: openssl s_client offering
// only the suites of one kind, and testssl.sh enumerating every suite per protocol. TLS 1.2 keys
// are exchanged by ECDHE only and the ciphers are AEAD; TLS 1.3 is offered; nothing older is.

#include <test_support/TestMain.h>

#include "BuiltServer.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <csignal>
#include <memory>

namespace
{
struct Run
{
    bool isFinished = false;
    QString output;
};

Run runProgram(const QString& program, const QStringList& arguments, int timeoutMs)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    process.closeWriteChannel();
    Run result;
    result.isFinished = process.waitForFinished(timeoutMs);
    if (!result.isFinished)
        process.kill();
    process.waitForFinished();
    result.output = QString::fromUtf8(process.readAll());
    return result;
}

// The suite a finished handshake agreed on, or empty.
QString negotiatedCipher(const QString& sClientOutput)
{
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("New, (TLSv[0-9.]+), Cipher is ([A-Z0-9_-]+)")).match(sClientOutput);
    return match.hasMatch() && match.captured(2) != QLatin1String("NONE") ? match.captured(1) + u' ' + match.captured(2)
                                                                           : QString();
}
} // namespace

class tst_TlsCiphers : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<BuiltServer> m_server;

    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_server->port); }

private Q_SLOTS:
    void initTestCase()
    {
        m_server = BuiltServer::start();
        QVERIFY(m_server);
    }

    void cleanupTestCase()
    {
        if (m_server)
            QVERIFY(m_server->process->signalAndWait(SIGTERM));
    }

    void handshakes_data()
    {
        QTest::addColumn<QStringList>("options");
        // The start of what the handshake agreed on; empty: it must fail.
        QTest::addColumn<QString>("agreed");
        // The client offers only these; security level 0 lets it offer the weak ones at all.
        const auto tls12 = [](const QString& ciphers) {
            return QStringList{QStringLiteral("-tls1_2"), QStringLiteral("-cipher"), ciphers + QStringLiteral(":@SECLEVEL=0")};
        };
        QTest::newRow("static RSA") << tls12(QStringLiteral("kRSA")) << QString();
        QTest::newRow("every suite but AEAD (CBC, RC4, ...)") << tls12(QStringLiteral("ALL:!AESGCM:!CHACHA20:!AESCCM"))
                                                             << QString();
        QTest::newRow("every suite but ECDHE") << tls12(QStringLiteral("ALL:!kECDHE")) << QString();
        QTest::newRow("PSK") << tls12(QStringLiteral("PSK")) + QStringList{QStringLiteral("-psk"), QStringLiteral("a1b2c3")}
                             << QString();
        QTest::newRow("ECDHE with AES-GCM") << tls12(QStringLiteral("ECDHE-RSA-AES128-GCM-SHA256"))
                                            << QStringLiteral("TLSv1.2 ECDHE-RSA-AES128-GCM-SHA256");
        QTest::newRow("ECDHE with ChaCha20-Poly1305") << tls12(QStringLiteral("ECDHE-RSA-CHACHA20-POLY1305"))
                                                      << QStringLiteral("TLSv1.2 ECDHE-RSA-CHACHA20-POLY1305");
        QTest::newRow("TLS 1.3") << QStringList{QStringLiteral("-tls1_3")} << QStringLiteral("TLSv1.3 TLS_");
        QTest::newRow("TLS 1.1") << QStringList{QStringLiteral("-tls1_1"), QStringLiteral("-cipher"),
                                                QStringLiteral("ALL:@SECLEVEL=0")}
                                 << QString();
    }

    // openssl s_client offering one kind of suite: the handshake fails unless the kind is allowed.
    void handshakes()
    {
        QFETCH(QStringList, options);
        QFETCH(QString, agreed);
        const Run handshake = runProgram(QStringLiteral("openssl"),
                                  QStringList{QStringLiteral("s_client"), QStringLiteral("-connect"), address()} + options,
                                  30000);
        QVERIFY(handshake.isFinished);
        const QString negotiated = negotiatedCipher(handshake.output);
        QVERIFY2(agreed.isEmpty() ? negotiated.isEmpty() : negotiated.startsWith(agreed), qPrintable(negotiated));
    }

    // testssl.sh lists every suite the server accepts, per protocol.
    void everySuiteTestsslFinds()
    {
        const QString testssl = QStandardPaths::findExecutable(QStringLiteral("testssl"));
        if (testssl.isEmpty())
            QSKIP("testssl.sh (Debian package testssl.sh) is not installed");
        const Run scan = runProgram(testssl,
                             {QStringLiteral("--quiet"), QStringLiteral("--color"), QStringLiteral("0"),
                              QStringLiteral("--warnings"), QStringLiteral("off"), QStringLiteral("--fast"),
                              QStringLiteral("--cipher-per-proto"), address()},
                             240000);
        QVERIFY(scan.isFinished);
        // The suite rows between the protocol headings: hex code, OpenSSL name, key exchange, ...
        const QRegularExpression suiteRow(QStringLiteral("^\\s*x[0-9a-f]+\\s+(\\S+)\\s+(\\S+)"));
        QString protocol;
        QStringList tls12;
        QStringList tls13;
        for (const QString& line : scan.output.split(u'\n')) {
            const QString trimmed = line.trimmed();
            if (QRegularExpression(QStringLiteral("^(SSLv[23]|TLS 1(\\.[0-3])?)$")).match(trimmed).hasMatch()) {
                protocol = trimmed;
                continue;
            }
            const QRegularExpressionMatch row = suiteRow.match(line);
            if (!row.hasMatch())
                continue;
            QVERIFY2(protocol == QLatin1String("TLS 1.2") || protocol == QLatin1String("TLS 1.3"),
                     qPrintable(protocol + QStringLiteral(": ") + trimmed));
            (protocol == QLatin1String("TLS 1.2") ? tls12 : tls13).append(row.captured(1));
        }
        qInfo() << "TLS 1.2" << tls12 << "TLS 1.3" << tls13;
        QVERIFY2(!tls12.isEmpty() && !tls13.isEmpty(), qPrintable(scan.output.right(3000)));
        for (const QString& suite : std::as_const(tls12)) {
            QVERIFY2(suite.startsWith(QLatin1String("ECDHE-")), qPrintable(suite));
            QVERIFY2(suite.contains(QLatin1String("-GCM-")) || suite.endsWith(QLatin1String("-CHACHA20-POLY1305")),
                     qPrintable(suite));
            QVERIFY2(!suite.contains(QLatin1String("PSK")), qPrintable(suite));
        }
    }
};

KORVEL_TEST_CLASS(tst_TlsCiphers)
#include "tst_tlsciphers.moc"
