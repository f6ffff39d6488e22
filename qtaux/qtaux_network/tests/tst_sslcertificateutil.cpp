/*
 * Checks how a PEM certificate and private key are loaded as a pair and how self-signed
 * certificates are made, with the openssl tool as an independent second opinion. initTestCase runs
 * before the tests: it fills m_pem with fixtures and m_generated with one 4096-bit identity, and
 * the later tests compare against these without changing them. The _data slots fill the tables
 * whose rows drive the test of the same name. Files live in m_dir, where x509Text also leaves the
 * generated certificate for the verify step.
 */
#include <test_support/TestMain.h>

#include "OpenSslTool.h"

#include <qtaux_network/SslCertificateUtil.h>
#include <qtaux_network/impl/SslCertificateUtilImpl.h>

#include <QDateTime>
#include <QSslCertificateExtension>
#include <QTemporaryDir>
#include <QTest>

using qtaux_network_impl::SslCertificateUtilImpl;

class tst_SslCertificateUtil : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QHash<QString, QByteArray> m_pem; // fixtures made by the openssl tool, by file name
    SslCertificate m_generated;       // the server's real kind: RSA 4096
    QStringList m_generatedErrors;
    QDateTime m_beforeGeneration;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Stops at the first command that does not finish or exits with an error. The two pkey
    // commands read a.key, so they must stay behind the command that writes it.
    bool makeFixtures()
    {
        const QString days = QStringLiteral("1");
        // a and c are both RSA 2048, so a mix of the two differs in key value alone, while b
        // differs in key type. -nodes leaves the new keys unencrypted, a-enc.key holds a's key
        // under the pass phrase "secret", and a-trad.key holds it in the older RSA-specific PEM
        // form.
        const QList<QStringList> commands = {
            {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", path("a.key"), "-out", path("a.crt"),
             "-subj", "/CN=a", "-days", days},
            {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", path("c.key"), "-out", path("c.crt"),
             "-subj", "/CN=c", "-days", days},
            {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
             path("b.key"), "-out", path("b.crt"), "-subj", "/CN=b", "-days", days},
            {"pkey", "-in", path("a.key"), "-aes256", "-passout", "pass:secret", "-out", path("a-enc.key")},
            {"pkey", "-in", path("a.key"), "-traditional", "-out", path("a-trad.key")},
        };
        for (const QStringList& command : commands) {
            const OpenSslToolResult result = runOpenSsl(command);
            if (!result.finished || result.exitCode != 0)
                return false;
        }
        // The bare file names become the hash keys, and the rows of loadKeyAndCertificate_data
        // refer to fixtures by them; a name missing here would be passed on as literal text.
        for (const char* name : {"a.key", "a.crt", "b.key", "b.crt", "c.key", "c.crt", "a-enc.key", "a-trad.key"})
            m_pem.insert(name, readTestFile(path(QString::fromLatin1(name))));
        return true;
    }

    // Returns an empty text when the file cannot be written, so a caller's contains() checks fail.
    // The file stays in m_dir: generatedCertificate verifies it again by name.
    QByteArray x509Text(const SslCertificate& value, const QString& name)
    {
        if (!writeTestFile(path(name), value.certificate().toPem()))
            return {};
        return runOpenSsl({"x509", "-in", path(name), "-noout", "-text"}).output;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(QSslSocket::supportsSsl());
        // Certificate times have whole seconds. If generation starts at 12:00:05.700 the
        // certificate may say 12:00:05, which would be earlier than the start; one second less
        // gives 12:00:04.700 and the comparison holds.
        m_beforeGeneration = QDateTime::currentDateTimeUtc().addSecs(-1);
        // Generation takes seconds, so it runs once, on a pool thread, while the fixtures are made.
        auto future = SslCertificateUtil::createSelfSignedCertificateAsync({"korvel.example.com", "10.1.2.3"});
        QVERIFY(makeFixtures());
        future.waitForFinished();
        QCOMPARE(future.resultCount(), 1);
        m_generated = future.result().certificate;
        m_generatedErrors = future.result().errors;
    }

    void nullValue()
    {
        const SslCertificate value;
        QVERIFY(value.isNull());
        QVERIFY(value.certificate().isNull());
        QVERIFY(value.privateKey().isNull());
        QCOMPARE(value, SslCertificate());
        // A value built from null parts is not equal to the default one, so comparing with
        // SslCertificate() asks more than whether both parts are null.
        QVERIFY(!(value == SslCertificate(QSslCertificate(), QSslKey())));
    }

    // In the failing rows algorithm is 0 and is never compared, since the test returns before that
    // point. An empty errorPart accepts any error text.
    void loadKeyAndCertificate_data()
    {
        QTest::addColumn<QString>("certificate");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("passPhrase");
        QTest::addColumn<QString>("expectedCertificate"); // empty: the load fails
        QTest::addColumn<int>("algorithm");
        QTest::addColumn<QString>("errorPart");

        QTest::newRow("rsa pair") << "a.crt" << "a.key" << QByteArray() << "a.crt" << int(QSsl::Rsa) << "";
        QTest::newRow("ec pair") << "b.crt" << "b.key" << QByteArray() << "b.crt" << int(QSsl::Ec) << "";
        QTest::newRow("traditional rsa key") << "a.crt" << "a-trad.key" << QByteArray() << "a.crt" << int(QSsl::Rsa) << "";
        QTest::newRow("chain gives its first certificate") << "a.crt+b.crt" << "a.key" << QByteArray() << "a.crt"
                                                           << int(QSsl::Rsa) << "";
        QTest::newRow("unencrypted key with a pass phrase") << "a.crt" << "a.key" << QByteArray("unused") << "a.crt"
                                                            << int(QSsl::Rsa) << "";
        QTest::newRow("encrypted key, right pass phrase") << "a.crt" << "a-enc.key" << QByteArray("secret") << "a.crt"
                                                          << int(QSsl::Rsa) << "";
        QTest::newRow("encrypted key, wrong pass phrase") << "a.crt" << "a-enc.key" << QByteArray("wrong") << ""
                                                          << 0 << "";
        QTest::newRow("encrypted key, no pass phrase") << "a.crt" << "a-enc.key" << QByteArray() << "" << 0 << "";
        // Both keys are RSA 2048, so the mismatch shows only when the key is compared with the
        // certificate's public key; the next row could be caught by type alone.
        QTest::newRow("key of another rsa pair") << "a.crt" << "c.key" << QByteArray() << "" << 0 << "mismatch";
        QTest::newRow("key of another type") << "a.crt" << "b.key" << QByteArray() << "" << 0 << "mismatch";
        QTest::newRow("key as certificate") << "a.key" << "a.key" << QByteArray() << "" << 0 << "";
        QTest::newRow("certificate as key") << "a.crt" << "a.crt" << QByteArray() << "" << 0 << "";
        QTest::newRow("empty certificate") << "" << "a.key" << QByteArray() << "" << 0 << "";
        QTest::newRow("empty key") << "a.crt" << "" << QByteArray() << "" << 0 << "";
        QTest::newRow("garbage") << "garbage" << "garbage" << QByteArray() << "" << 0 << "";
    }

    void loadKeyAndCertificate()
    {
        QFETCH(QString, certificate);
        QFETCH(QString, key);
        QFETCH(QByteArray, passPhrase);
        QFETCH(QString, expectedCertificate);
        QFETCH(int, algorithm);
        QFETCH(QString, errorPart);

        // Turns a row's text into PEM bytes: "a.crt+b.crt" gives both fixtures one after the
        // other, "garbage" is no fixture name and stands for its own bytes, and "" has no parts
        // and gives an empty array.
        const auto pem = [this](const QString& names) {
            QByteArray bytes;
            for (const QString& name : names.split(QLatin1Char('+'), Qt::SkipEmptyParts))
                bytes += m_pem.value(name, name.toUtf8());
            return bytes;
        };
        // The list starts with an entry to show that the call replaces its contents: success must
        // leave it empty, and failure must leave only new lines.
        QStringList errors{"left over from before"};
        const SslCertificate value =
            SslCertificateUtil::loadKeyAndCertificate(pem(certificate), pem(key), passPhrase, &errors);
        if (expectedCertificate.isEmpty()) {
            QVERIFY(value.isNull());
            // A failed load gives the default value, not one put together from null parts, which
            // nullValue shows to be unequal.
            QCOMPARE(value, SslCertificate());
            QVERIFY(!errors.isEmpty());
            QVERIFY(!errors.contains("left over from before"));
            for (const QString& line : errors)
                QVERIFY(!line.trimmed().isEmpty());
            if (!errorPart.isEmpty())
                QVERIFY2(errors.join('\n').contains(errorPart), qPrintable(errors.join('\n')));
            // Without an error list the result is the same.
            QVERIFY(SslCertificateUtil::loadKeyAndCertificate(pem(certificate), pem(key), passPhrase).isNull());
            return;
        }
        QVERIFY2(!value.isNull(), qPrintable(errors.join('\n')));
        QVERIFY(errors.isEmpty());
        QCOMPARE(value.certificate(), QSslCertificate(m_pem.value(expectedCertificate), QSsl::Pem));
        QCOMPARE(int(value.privateKey().algorithm()), algorithm);
        QCOMPARE(value.privateKey().type(), QSsl::PrivateKey);

        // The key can be written out again without a pass phrase, and reads back as the same pair.
        const QByteArray keyPem = value.privateKey().toPem();
        // ENCRYPTED appears in the PEM text of an encrypted key in both the PKCS#8 and the
        // traditional form, so its absence shows that a key loaded from a-enc.key no longer
        // carries its pass phrase.
        QVERIFY(keyPem.startsWith("-----BEGIN"));
        QVERIFY(!keyPem.contains("ENCRYPTED"));
        QCOMPARE(SslCertificateUtil::loadKeyAndCertificate(value.certificate().toPem(), keyPem, {}), value);
    }

    void generatedCertificate()
    {
        QVERIFY2(!m_generated.isNull(), qPrintable(m_generatedErrors.join('\n')));
        QVERIFY(m_generatedErrors.isEmpty());
        QCOMPARE(m_generated.privateKey().algorithm(), QSsl::Rsa);
        QCOMPARE(m_generated.privateKey().length(), 4096);

        const QSslCertificate& certificate = m_generated.certificate();
        // 1095 days of 86400 seconds, that is three years of 365 days; a leap day in between does
        // not lengthen the span.
        QCOMPARE(certificate.effectiveDate().secsTo(certificate.expiryDate()), 94608000);
        QVERIFY(certificate.effectiveDate() >= m_beforeGeneration);
        QVERIFY(certificate.effectiveDate() <= QDateTime::currentDateTimeUtc());
        QVERIFY(certificate.subjectDisplayName().isEmpty());
        QVERIFY(certificate.issuerDisplayName().isEmpty());
        QVERIFY(certificate.isSelfSigned());
        const auto names = certificate.subjectAlternativeNames();
        QVERIFY(names.values(QSsl::DnsEntry).contains("korvel.example.com"));
        QVERIFY(names.values(QSsl::DnsEntry).contains("localhost"));
        QVERIFY(names.values(QSsl::IpAddressEntry).contains("10.1.2.3"));
        QVERIFY(names.values(QSsl::IpAddressEntry).contains("127.0.0.1"));

        // An independent reading of the same certificate.
        const QByteArray text = x509Text(m_generated, "generated.crt");
        QVERIFY2(text.contains("Public-Key: (4096 bit)"), text.constData());
        QVERIFY(text.contains("Signature Algorithm: sha384WithRSAEncryption"));
        QVERIFY(text.contains("Version: 3 (0x2)"));
        QVERIFY(text.contains("X509v3 Basic Constraints: critical\n                CA:FALSE"));
        // The subject is empty, as checked above, so the names are the only identity; X.509 wants
        // the extension marked critical in that case.
        QVERIFY(text.contains("X509v3 Subject Alternative Name: critical"));
        // The requested names come first and in the given order, then localhost. The next check
        // ends with a line break, so the two loopback addresses close the list, and other entries
        // may stand between the two parts.
        QVERIFY(text.contains("DNS:korvel.example.com, IP Address:10.1.2.3, DNS:localhost, "));
        QVERIFY(text.contains("IP Address:127.0.0.1, IP Address:0:0:0:0:0:0:0:1\n"));
        QVERIFY(text.contains("Exponent: 65537"));
        // It is its own trust anchor.
        const OpenSslToolResult verified = runOpenSsl({"verify", "-CAfile", path("generated.crt"), path("generated.crt")});
        QCOMPARE(verified.exitCode, 0);
        QVERIFY(verified.output.contains(": OK"));
        // Loading its PEM texts gives the same value back.
        QCOMPARE(SslCertificateUtil::loadKeyAndCertificate(m_generated.certificate().toPem(),
                                                           m_generated.privateKey().toPem(), {}),
                 m_generated);
    }

    void generatedCertificatesDiffer()
    {
        QStringList errors;
        // Small keys are made much faster than 4096-bit ones, and no check here depends on their
        // length. The second call passes no error list, which is allowed.
        const SslCertificate first = SslCertificateUtilImpl::createSelfSigned(1024, {}, &errors);
        QVERIFY2(!first.isNull(), qPrintable(errors.join('\n')));
        const SslCertificate second = SslCertificateUtilImpl::createSelfSigned(1024, {}, nullptr);
        QVERIFY(!second.isNull());
        QVERIFY(first.privateKey() != second.privateKey());
        QVERIFY(first.privateKey() != m_generated.privateKey());
        QCOMPARE(first.certificate().effectiveDate().secsTo(first.certificate().expiryDate()),
                 second.certificate().effectiveDate().secsTo(second.certificate().expiryDate()));
        // Random serials: a regenerated certificate is never taken for an earlier one.
        QSet<QByteArray> serials;
        for (const SslCertificate& value : {first, second, m_generated}) {
            const QByteArray serial = value.certificate().serialNumber();
            QVERIFY(!serial.isEmpty());
            QVERIFY(serial != "01");
            // Hex octets of the magnitude joined by ':': at most 159 bits fit in 20 octets.
            // (Qt shows the magnitude without the sign octet, so a leading octet of 0x80 or more
            // is a short random number, not a negative one.)
            const QList<QByteArray> octets = serial.split(':');
            QVERIFY(octets.size() <= 20);
            // Twenty octets are 160 bits, so the first must keep its top bit clear: 7f is 127 and
            // passes, 80 is 128 and fails. With 19 octets or fewer the first may be anything.
            QVERIFY(octets.size() < 20 || octets.first().toInt(nullptr, 16) < 0x80);
            serials.insert(serial);
        }
        QCOMPARE(serials.size(), 3);
    }

    void subjectAltNames_data()
    {
        QTest::addColumn<QStringList>("hostNames");
        QTest::addColumn<QStringList>("leading");

        QTest::newRow("none") << QStringList() << QStringList{"localhost"};
        QTest::newRow("names and addresses")
            << QStringList{"Chat.Example.COM", " 192.168.0.7 ", "fe80::1"}
            << QStringList{"chat.example.com", "192.168.0.7", "fe80::1", "localhost"};
        QTest::newRow("wildcard and repeated")
            << QStringList{"0.0.0.0", "::", "", "localhost", "127.0.0.1", "LOCALHOST"}
            << QStringList{"localhost", "127.0.0.1"};
        QTest::newRow("not a dns name") << QStringList{"bad name", "x"} << QStringList{"x", "localhost"};
    }

    // Only the start of the list is compared with the row, since more entries may follow; the set
    // check then shows that no name occurs twice in the whole list.
    void subjectAltNames()
    {
        QFETCH(QStringList, hostNames);
        QFETCH(QStringList, leading);
        const QStringList names = SslCertificateUtilImpl::subjectAltNames(hostNames);
        QCOMPARE(names.mid(0, leading.size()), leading);
        QCOMPARE(QSet<QString>(names.begin(), names.end()).size(), names.size());
        for (const char* always : {"localhost", "127.0.0.1", "::1"})
            QVERIFY(names.contains(QString::fromLatin1(always)));
    }
};

KORVEL_TEST_CLASS(tst_SslCertificateUtil)
#include "tst_sslcertificateutil.moc"
