/*
 * Follows CA certificates from their sources, the bundle in the resources and files on disk, into
 * Qt's default SSL configuration and on to a real TLS handshake. The openssl tool first makes two
 * self-signed certificates in a temporary directory, which the later tests read. The order of the
 * slots matters: applicationBundle fills m_bundle, loadExtraCaCertificates needs it and changes
 * the default configuration of the whole process, and extraCaIsTrustedByNewSockets relies on that
 * change. Log lines are compared as well, since they carry the counts.
 */
#include <test_support/LogCapture.h>
#include <test_support/TestMain.h>
#include "OpenSslTool.h"

#include <qtaux_network/CaCertificateLoader.h>
#include <qtaux_network/SslCertificateUtil.h>
#include <qtaux_network/TcpListener.h>
#include <qtaux_network/impl/Resources.h>

#include <QSignalSpy>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTest>

using qtaux_network_impl::Resources;

class tst_CaCertificateLoader : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Put into the default configuration by hand before the merge, while m_ca2 can get there only
    // through the extra file.
    QSslCertificate m_ca1;
    QSslCertificate m_ca2;
    // Stays empty until applicationBundle has run; loadExtraCaCertificates fails at once if it is.
    QList<QSslCertificate> m_bundle;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    bool makeCertificate(const QString& name)
    {
        return runOpenSsl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
                           "-keyout", path(name + ".key"), "-out", path(name + ".crt"), "-subj", "/CN=" + name,
                           "-days", "2", "-addext", "subjectAltName=IP:127.0.0.1"})
                   .exitCode
            == 0;
    }

private Q_SLOTS:
    // Qt Test runs this before the tests and their data functions, so bundleFile_data can already
    // read the files made here.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(makeCertificate("ca1"));
        QVERIFY(makeCertificate("ca2"));
        // The same certificate in binary form, for the row that expects the loader to recognise
        // DER without being told.
        QCOMPARE(runOpenSsl({"x509", "-in", path("ca1.crt"), "-outform", "DER", "-out", path("ca1.der")}).exitCode, 0);
        m_ca1 = QSslCertificate(readTestFile(path("ca1.crt")));
        m_ca2 = QSslCertificate(readTestFile(path("ca2.crt")));
        QVERIFY(!m_ca1.isNull() && !m_ca2.isNull());
    }

    void applicationBundle()
    {
        // Generated at build time from the distribution's trust store: PEM blocks only, LF ends.
        const QByteArray bytes = Resources::instance().caCertificatesBundle();
        QVERIFY(bytes.startsWith("-----BEGIN CERTIFICATE-----\n"));
        QVERIFY(bytes.endsWith("-----END CERTIFICATE-----\n"));
        QVERIFY(!bytes.contains('\r'));
        QVERIFY(!bytes.contains("\n\n"));

        LogCapture capture;
        m_bundle = CaCertificateLoader::createCaCertificatesFromApplicationBundle();
        QVERIFY(!m_bundle.isEmpty());
        // One certificate for each BEGIN line: a block that failed to parse would make the list
        // shorter than the count.
        QCOMPARE(m_bundle.size(), bytes.count("-----BEGIN CERTIFICATE-----"));
        QCOMPARE(capture.texts(QtDebugMsg),
                 QStringList{QString::number(m_bundle.size()) + " created from bundle in app resources."});
        QCOMPARE(capture.texts(QtCriticalMsg), QStringList());
        // Each bundled certificate must also be in the system's store, so this test needs that
        // file on the machine it runs on. The reverse is not asked: the store may hold more.
        const QList<QSslCertificate> system = QSslCertificate::fromPath("/etc/ssl/certs/ca-certificates.crt");
        for (const QSslCertificate& certificate : std::as_const(m_bundle)) {
            QVERIFY(!certificate.isNull());
            QVERIFY(system.contains(certificate));
        }
    }

    void bundleFile_data()
    {
        QTest::addColumn<QByteArray>("content"); // "missing": no file at all
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("message"); // %1 stands for the quoted path

        const QByteArray ca1 = readTestFile(path("ca1.crt"));
        const QByteArray ca2 = readTestFile(path("ca2.crt"));
        QTest::newRow("two pem certificates") << ca1 + ca2 << QStringList{"ca1", "ca2"} << int(QtDebugMsg)
                                              << "2 ca-certificates created from bundle bundle file: %1";
        QTest::newRow("text around pem") << "# comment\n" + ca2 + "trailing text\n" << QStringList{"ca2"}
                                         << int(QtDebugMsg) << "1 ca-certificates created from bundle bundle file: %1";
        // replace works in place, so it gets a copy and ca1 stays as it is for the later rows.
        QTest::newRow("crlf line ends") << QByteArray(ca1).replace("\n", "\r\n") << QStringList{"ca1"}
                                        << int(QtDebugMsg) << "1 ca-certificates created from bundle bundle file: %1";
        QTest::newRow("der") << readTestFile(path("ca1.der")) << QStringList{"ca1"} << int(QtDebugMsg)
                             << "1 ca-certificates created from bundle bundle file: %1";
        // Reading a file keeps duplicates; they are dropped in the merge, which
        // loadExtraCaCertificates checks.
        QTest::newRow("same certificate twice") << ca1 + ca1 << QStringList{"ca1", "ca1"} << int(QtDebugMsg)
                                                << "2 ca-certificates created from bundle bundle file: %1";
        // A file that can be read but holds no certificate is reported as critical, a file that
        // cannot be read only as a warning.
        QTest::newRow("no certificate") << QByteArray("not a certificate\n") << QStringList() << int(QtCriticalMsg)
                                        << "No ca-certificates created from bundle file: %1";
        QTest::newRow("empty file") << QByteArray() << QStringList() << int(QtCriticalMsg)
                                    << "No ca-certificates created from bundle file: %1";
        QTest::newRow("missing file") << QByteArray("missing") << QStringList() << int(QtWarningMsg)
                                      << "Cannot read file: %1";
    }

    void bundleFile()
    {
        QFETCH(QByteArray, content);
        QFETCH(QStringList, expected);
        QFETCH(int, level);
        QFETCH(QString, message);
        // Each row gets a file of its own, such as bundle-two-pem-certificates.crt, so the
        // missing-file row cannot find what another row wrote.
        const QString file = path(QString("bundle-%1.crt").arg(QTest::currentDataTag()).replace(' ', '-'));
        if (content != "missing")
            QVERIFY(writeTestFile(file, content));

        QList<QSslCertificate> certificates;
        QStringList texts;
        {
            LogCapture capture;
            certificates = CaCertificateLoader::createCaCertificatesFromBundleFile(file);
            // Keeps only the messages of the row's level, so the right text at a wrong level fails
            // the last check.
            texts = capture.texts(QtMsgType(level));
        }
        QList<QSslCertificate> expectedCertificates;
        for (const QString& name : expected)
            expectedCertificates.append(name == "ca1" ? m_ca1 : m_ca2);
        QCOMPARE(certificates, expectedCertificates);
        QVERIFY2(texts.contains(message.arg('"' + file + '"')), qPrintable(texts.join('\n')));
    }

    void loadExtraCaCertificates()
    {
        QVERIFY(!m_bundle.isEmpty());
        // A default configuration that already holds a certificate of its own and one of the bundle.
        const QSslCertificate fromBundle = m_bundle.at(m_bundle.size() / 2);
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        // One certificate the bundle lacks and one from its middle: the merge must keep the first
        // and must not add the second again.
        configuration.setCaCertificates({m_ca1, fromBundle});
        QSslConfiguration::setDefaultConfiguration(configuration);
        // An extra file holding a certificate twice and one already known.
        const QString extra = path("extra.crt");
        QVERIFY(writeTestFile(extra, m_ca2.toPem() + m_ca2.toPem() + m_ca1.toPem()));

        // The merge keeps what was there in front, then adds the bundle in its order without the
        // known one, then the new one from the extra file. For a bundle of n certificates that
        // makes 2 + (n - 1) + 1 = n + 2.
        QList<QSslCertificate> expected{m_ca1, fromBundle};
        for (const QSslCertificate& certificate : std::as_const(m_bundle)) {
            if (certificate != fromBundle)
                expected.append(certificate);
        }
        expected.append(m_ca2);

        QStringList texts;
        {
            LogCapture capture;
            CaCertificateLoader::loadExtraCaCertificates({extra, path("does-not-exist.crt")});
            texts = capture.texts(QtDebugMsg);
        }
        QCOMPARE(QSslConfiguration::defaultConfiguration().caCertificates(), expected);
        // A socket made afterwards starts from the merged list, and the count line says so.
        const qsizetype seen = QSslSocket().sslConfiguration().caCertificates().size();
        QCOMPARE(seen, expected.size());
        // The three duplicates are the bundle's copy of fromBundle, the second m_ca2 and the m_ca1
        // in the extra file.
        QCOMPARE(texts.mid(texts.size() - 2),
                 QStringList({"3 duplicated ca-certificates ignored.",
                              QString::number(seen) + " ca-certificates are currently in the default SSL configuration."}));
        // Only debug messages were collected, so this says that the missing file is not mentioned
        // among them.
        QVERIFY(!texts.join('\n').contains("does-not-exist"));

        // Again: nothing changes, and every certificate read is a duplicate.
        {
            LogCapture capture;
            CaCertificateLoader::loadExtraCaCertificates({extra});
            texts = capture.texts(QtDebugMsg);
        }
        QCOMPARE(QSslConfiguration::defaultConfiguration().caCertificates(), expected);
        // All n certificates of the bundle and the three in the extra file are known by now, hence
        // n + 3.
        QVERIFY(texts.contains(QString::number(m_bundle.size() + 3) + " duplicated ca-certificates ignored."));
    }

    void extraCaIsTrustedByNewSockets()
    {
        // After the merge a socket with the default configuration trusts a server of the extra CA.
        const SslCertificate identity = SslCertificateUtil::loadKeyAndCertificate(
            readTestFile(path("ca2.crt")), readTestFile(path("ca2.key")), {});
        QVERIFY(!identity.isNull());
        // Port 0 lets the system choose a free port, which the client reads back through
        // serverPort. The certificate is self-signed, so it is both what the server shows and the
        // CA the client must trust.
        TcpListener listener(HostPort("127.0.0.1", 0), identity.certificate(), identity.privateKey());
        QTcpSocket* accepted = nullptr;
        connect(&listener, qOverload<QTcpSocket*>(&TcpListener::newConnection), this,
                [&accepted](QTcpSocket* socket) { accepted = socket; });

        QSslSocket client;
        QSignalSpy encrypted(&client, &QSslSocket::encrypted);
        // Watching for errors too ends the wait below as soon as a handshake fails, instead of
        // after 30 seconds.
        QSignalSpy failed(&client, &QAbstractSocket::errorOccurred);
        client.connectToHostEncrypted("127.0.0.1", listener.serverPort());
        // The waiting runs the event loop, which serves the listener and the client on this one
        // thread; a blocking wait would leave the server side without its turn.
        QTRY_VERIFY_WITH_TIMEOUT(encrypted.size() + failed.size() > 0, 30000);
        QCOMPARE(encrypted.size(), 1);
        QVERIFY(accepted);
        accepted->deleteLater();
    }
};

KORVEL_TEST_CLASS(tst_CaCertificateLoader)
#include "tst_cacertificateloader.moc"
