// The server names the SHA-256 fingerprint of the certificate it listens with, at start and at each
// change, in the form openssl shows a user for the certificate the port really serves.
#include <test_support/TestMain.h>

#include "TestServerCertificate.h"
#include "TlsTestPeer.h"

#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/SslCertificateManager.h>

#include <engine/Engine.h>
#include <engine/ServerPropertyEngine.h>
#include <persistent_data_entities/ServerSslOptions.h>
#include <storage/StorageCache.h>
#include <storage_cache/createStorageCache.h>
#include <storage_impl/StorageImpl.h>

#include <test_support/LogCapture.h>

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace
{
// What follows this prefix is compared whole with openssl's output, so the trailing space has to
// be part of it.
const QString kPrefix = QStringLiteral("TLS certificate SHA-256 fingerprint: ");

// The order of the log is kept, because the test compares the lines position by position with the
// certificates served; a certificate named twice gives two elements.
QStringList fingerprintLines(const LogCapture& log)
{
    QStringList found;
    for (const QString& text : log.texts(QtInfoMsg)) {
        if (text.startsWith(kPrefix))
            found.append(text.mid(kPrefix.size()));
    }
    return found;
}
}

class tst_CertificateFingerprint : public QObject
{
    Q_OBJECT

private:
    // What `openssl x509 -fingerprint -sha256` says of the certificate the port presents; the
    // handshake's server side runs on this thread, so the loop runs while s_client waits.
    QString servedFingerprint(quint16 port)
    {
        QProcess client;
        client.start(QStringLiteral("openssl"), {QStringLiteral("s_client"), QStringLiteral("-connect"),
                                                 QStringLiteral("127.0.0.1:%1").arg(port)});
        // Failures come back as text because the QVERIFY macros can only return from a void
        // function. Such text then fails the comparison with the logged fingerprint.
        if (!client.waitForStarted())
            return QStringLiteral("openssl did not start");
        // s_client stays connected while its input is open; end of input makes it finish after the
        // handshake.
        client.closeWriteChannel();
        if (!QTest::qWaitFor([&client] { return client.state() == QProcess::NotRunning; }, 60000))
            return QStringLiteral("openssl s_client did not end");
        // x509 passes over the session text that s_client prints around the PEM block, so the
        // output can be piped in unfiltered.
        const OpenSslRun x509 = runOpenSsl({QStringLiteral("x509"), QStringLiteral("-noout"), QStringLiteral("-fingerprint"),
                                            QStringLiteral("-sha256")},
                                           client.readAllStandardOutput());
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("Fingerprint=([0-9A-F:]+)")).match(QString::fromLatin1(x509.output));
        // Without a match the raw output is returned, so that a failed comparison shows what
        // openssl said.
        return match.hasMatch() ? match.captured(1) : QString::fromLatin1(x509.output);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        auto* storage = new StorageImpl(m_dir.path() + QStringLiteral("/korvel.db"), nullptr);
        m_engine.reset(Engine::create(createStorageCache(storage, nullptr), nullptr));
        // Stored once, before any server exists, and shared by all rows through m_engine; the rows
        // change the server's SSL options by a separate call.
        m_engine->serverPropertyEngine()->setSelfSignedSslCertificateOptions(testSelfSignedCertificate());
        m_administrators = makePemPair(m_dir.path(), QStringLiteral("company"));
    }

    void cleanupTestCase() { m_engine.reset(); }

    void eachCertificateTheServerListensWithIsNamed_data()
    {
        // Steps applied after the start: "company" installs the administrator's certificate, "off"
        // restores the default options. The log must hold one line more than there are steps, so
        // the last row expects three.
        QTest::addColumn<QStringList>("changes");
        QTest::newRow("stored self-signed at start") << QStringList{};
        QTest::newRow("administrator's certificate") << QStringList{QStringLiteral("company")};
        QTest::newRow("switched back to the self-signed") << QStringList{QStringLiteral("company"), QStringLiteral("off")};
    }

    void eachCertificateTheServerListensWithIsNamed()
    {
        QFETCH(QStringList, changes);
        // The capture has to begin before the server listens, or the line written at start would
        // be missed.
        LogCapture log;
        auto server = std::make_unique<KorvelServer>(
            KorvelServerConfig(HostPort(QStringLiteral("127.0.0.1"), 0), false, m_dir.path() + QStringLiteral("/attachments"),
                               1800, 604800),
            m_engine.get(), nullptr);
        server->restartTcpUdpListeners();
        const quint16 port = server->listenHostPort().port();
        QVERIFY(port != 0);
        QStringList expected{servedFingerprint(port)};
        for (const QString& change : changes) {
            m_engine->serverPropertyEngine()->setServerSslOptions(
                change == QStringLiteral("off")
                    ? ServerSslOptions::defaultOptions()
                    : ServerSslOptions(true, QString::fromUtf8(m_administrators.certificatePem),
                                       QString::fromUtf8(m_administrators.privateKeyPem), QString()));
            // The configured port is 0, which lets the system choose, so a listener opened afresh
            // could get another number. The change must keep the port already in use.
            QCOMPARE(server->listenHostPort().port(), port);
            expected.append(servedFingerprint(port));
        }
        // Comparing whole lists also catches a missing, repeated or misplaced line.
        QCOMPARE(fingerprintLines(log), expected);
        // SHA-256 gives 32 bytes, each written as two hex digits and a colon except after the
        // last: 32 * 3 - 1 = 95 characters.
        QCOMPARE(expected.first().size(), 32 * 3 - 1);
        if (changes.size() == 2)
            QCOMPARE(expected.last(), expected.first());
        else if (changes.size() == 1)
            QVERIFY(expected.last() != expected.first());

        server.reset();
        QVERIFY(socketWorkersEnded());
        // The engine outlives the row. If "company" stayed stored, the next row would start with
        // it, and its switch to "off" would end on a different fingerprint from its first.
        m_engine->serverPropertyEngine()->setServerSslOptions(ServerSslOptions::defaultOptions());
    }

private:
    // Declared before m_engine, so the folder is removed after the engine that keeps its database
    // there.
    QTemporaryDir m_dir;
    std::unique_ptr<Engine> m_engine;
    PemPair m_administrators;
};

KORVEL_TEST_CLASS(tst_CertificateFingerprint)
#include "tst_certificatefingerprint.moc"
