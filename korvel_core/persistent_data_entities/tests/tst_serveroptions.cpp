#include <persistent_data_entities/DirectoryServerOptions.h>
#include <persistent_data_entities/PushNotificationOptions.h>
#include <persistent_data_entities/SelfSignedSslCertificateOptions.h>
#include <persistent_data_entities/ServerSslOptions.h>
#include <persistent_data_entities/SmtpServerOptions.h>
#include <persistent_data_entities/UserSelfRegistrationOptions.h>

#include <test_support/LogCapture.h>
#include <test_support/TestMain.h>

#include <qtaux_core/serialization/ArgList.h>

#include <QTest>

namespace
{
// Distinct marker texts: none of them may ever show up in a debug text.
const QString directoryPassword = QStringLiteral("dir-Pa55word-7f3a");
const QString smtpPassword = QStringLiteral("smtp-Pa55word-91c2");
const QString tlsPrivateKey = QStringLiteral("-----BEGIN PRIVATE KEY-----\nTLSKEYMATERIAL4d1e\n-----END PRIVATE KEY-----");
const QString tlsPassPhrase = QStringLiteral("tls-pass-phrase-0b77");
const QByteArray selfSignedKey = "-----BEGIN PRIVATE KEY-----\nSELFSIGNEDKEY5a9c\n-----END PRIVATE KEY-----";
const QString certificate = QStringLiteral("-----BEGIN CERTIFICATE-----\nPUBLICCERT\n-----END CERTIFICATE-----");

DirectoryServerOptions directoryWithSecret()
{
    return DirectoryServerOptions(true, HostPort(QStringLiteral("ldap.example.org"), 389), false,
                                  QStringLiteral("cn=admin,dc=example,dc=org"), directoryPassword,
                                  QStringLiteral("ou=people,dc=example,dc=org"), QStringLiteral("uid"), true, 60000,
                                  DirectoryFieldMapping::defaultMapping());
}

SmtpServerOptions smtpWithSecret()
{
    return SmtpServerOptions(QStringLiteral("smtp.example.org"), 465, QStringLiteral("mailer"), smtpPassword,
                             QStringLiteral("noreply@example.org"), QStringLiteral("Korvel"), true, false);
}

ServerSslOptions sslWithSecret()
{
    return ServerSslOptions(true, certificate, tlsPrivateKey, tlsPassPhrase);
}

SelfSignedSslCertificateOptions selfSignedWithSecret()
{
    return SelfSignedSslCertificateOptions(certificate.toUtf8(), selfSignedKey);
}

QByteArray listOf(const std::function<void(ArgList&)>& fill)
{
    ArgList args;
    fill(args);
    return args.toByteArray();
}

// The byte form with one more element than the record reads.
QByteArray withExtraElement(const QByteArray& bytes)
{
    ArgList args;
    ArgList::fromByteArray(bytes, &args);
    args.append(QStringLiteral("a later field"));
    return args.toByteArray();
}

QByteArray withoutLastElement(const QByteArray& bytes)
{
    ArgList args;
    ArgList::fromByteArray(bytes, &args);
    args.removeLast();
    return args.toByteArray();
}
}

class tst_ServerOptions : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void defaults()
    {
        const DirectoryServerOptions& directory = DirectoryServerOptions::defaultValue();
        QVERIFY(!directory.isNull());
        QVERIFY(!directory.isDirectoryServerEnabled());
        QVERIFY(!directory.hostPort().isNull());
        QCOMPARE(directory.hostPort().host(), QString());
        QCOMPARE(directory.hostPort().port(), quint16(636));
        QVERIFY(directory.isSslEnabled());
        QVERIFY(directory.adminDn().isEmpty() && directory.adminPassword().isEmpty());
        QVERIFY(directory.baseDnForUserAuth().isEmpty() && directory.attrNameForUserAuth().isEmpty());
        QVERIFY(directory.isUserSyncEnabled());
        QCOMPARE(directory.userSyncIntervalInMillis(), qint64(3600000));
        QCOMPARE(directory.fieldMapping().toByteArray(), DirectoryFieldMapping::defaultMapping().toByteArray());

        QCOMPARE(PushNotificationOptions::defaultOptions(), PushNotificationOptions(true));
        QCOMPARE(ServerSslOptions::defaultOptions(), ServerSslOptions(false, QString(), QString(), QString()));
        QCOMPARE(SmtpServerOptions::defaultOptions(),
                 SmtpServerOptions(QString(), 587, QString(), QString(), QString(), QString(), false, false));
        QCOMPARE(UserSelfRegistrationOptions::defaultOptions(), UserSelfRegistrationOptions(false, false));
        QCOMPARE(&PushNotificationOptions::defaultOptions(), &PushNotificationOptions::defaultOptions());

        QCOMPARE(PushNotificationOptions::defaultOptions().toString(),
                 QStringLiteral("PushNotificationOptions[m_isPushNotificationsEnabled=true]"));
    }

    void nullForms()
    {
        const DirectoryServerOptions directory;
        QVERIFY(directory.isNull());
        QVERIFY(directory.hostPort().isNull());
        QCOMPARE(directory.fieldMapping().toByteArray(), DirectoryFieldMapping().toByteArray());
        QCOMPARE(directory.userSyncIntervalInMillis(), qint64(0));
        QCOMPARE(SmtpServerOptions().smtpServerPort(), quint16(0));
        QVERIFY(!PushNotificationOptions().isPushNotificationsEnabled());
        QVERIFY(SelfSignedSslCertificateOptions().caCertificateInPem().isEmpty());

        QCOMPARE(DirectoryServerOptions().toString(), QStringLiteral("DirectoryServerOptions[Null]"));
        QCOMPARE(PushNotificationOptions().toString(), QStringLiteral("PushNotificationOptions[Null]"));
        QCOMPARE(ServerSslOptions().toString(), QStringLiteral("ServerSslOptions[Null]"));
        QCOMPARE(SmtpServerOptions().toString(), QStringLiteral("SmtpServerOptions[Null]"));
        QCOMPARE(UserSelfRegistrationOptions().toString(), QStringLiteral("UserSelfRegistrationOptions[Null]"));
        QCOMPARE(SelfSignedSslCertificateOptions().toString(), QStringLiteral("SelfSignedSslCertificateOptions[Null]"));
    }

    // Four records write their null form as fields and read it back not null; two write nothing.
    void nullRecordsWrittenAndReadBack()
    {
        LogCapture log;
        const PushNotificationOptions push = PushNotificationOptions::fromByteArray(PushNotificationOptions().toByteArray());
        QVERIFY(!push.isNull());
        QVERIFY(!push.isPushNotificationsEnabled());
        const SmtpServerOptions smtp = SmtpServerOptions::fromByteArray(SmtpServerOptions().toByteArray());
        QVERIFY(!smtp.isNull());
        QCOMPARE(smtp.smtpServerPort(), quint16(0));
        QVERIFY(!ServerSslOptions::fromByteArray(ServerSslOptions().toByteArray()).isNull());
        QVERIFY(!UserSelfRegistrationOptions::fromByteArray(UserSelfRegistrationOptions().toByteArray()).isNull());

        QCOMPARE(DirectoryServerOptions().toByteArray(), QByteArray());
        QCOMPARE(SelfSignedSslCertificateOptions().toByteArray(), QByteArray());
        QVERIFY(DirectoryServerOptions::fromByteArray(QByteArray()).isNull());
        QVERIFY(SelfSignedSslCertificateOptions::fromByteArray(QByteArray()).isNull());
        QCOMPARE(log.texts(), QStringList());
    }

    void emptyBytesAreLoggedByFourRecords()
    {
        LogCapture log;
        QVERIFY(PushNotificationOptions::fromByteArray(QByteArray()).isNull());
        QVERIFY(ServerSslOptions::fromByteArray(QByteArray()).isNull());
        QVERIFY(SmtpServerOptions::fromByteArray(QByteArray()).isNull());
        QVERIFY(UserSelfRegistrationOptions::fromByteArray(QByteArray()).isNull());
        QCOMPARE(log.texts(), (QStringList{"\"Cannot read bool by index 0\"", "\"Cannot read bool by index 0\"",
                                           "\"Cannot read QString by index 0\"", "\"Cannot read bool by index 0\""}));
        for (const LogCapture::Line& line : log.lines())
            QCOMPARE(line.type, QtCriticalMsg);
    }

    void roundTrips()
    {
        LogCapture log;
        const DirectoryServerOptions directory = DirectoryServerOptions::fromByteArray(directoryWithSecret().toByteArray());
        QCOMPARE(directory.toByteArray(), directoryWithSecret().toByteArray());
        QCOMPARE(directory.adminPassword(), directoryPassword);
        QCOMPARE(directory.hostPort().toHostPortString(), QStringLiteral("ldap.example.org:389"));
        QCOMPARE(directory.fieldMapping().attrNameByUserPropertyKey(UserPropertyKey::LastName), QStringLiteral("sn"));
        QCOMPARE(DirectoryServerOptions::fromByteArray(DirectoryServerOptions::defaultValue().toByteArray()).toByteArray(),
                 DirectoryServerOptions::defaultValue().toByteArray());
        QCOMPARE(SmtpServerOptions::fromByteArray(smtpWithSecret().toByteArray()), smtpWithSecret());
        QCOMPARE(ServerSslOptions::fromByteArray(sslWithSecret().toByteArray()), sslWithSecret());
        QCOMPARE(SelfSignedSslCertificateOptions::fromByteArray(selfSignedWithSecret().toByteArray()), selfSignedWithSecret());
        QCOMPARE(PushNotificationOptions::fromByteArray(PushNotificationOptions(true).toByteArray()),
                 PushNotificationOptions(true));
        QCOMPARE(UserSelfRegistrationOptions::fromByteArray(UserSelfRegistrationOptions(true, true).toByteArray()),
                 UserSelfRegistrationOptions(true, true));
        QCOMPARE(log.texts(), QStringList());
    }

    void byteForms()
    {
        QCOMPARE(PushNotificationOptions(true).toByteArray(), listOf([](ArgList& a) { a.append(true); }));
        QCOMPARE(UserSelfRegistrationOptions(true, false).toByteArray(), listOf([](ArgList& a) {
                     a.append(true);
                     a.append(false);
                 }));
        QCOMPARE(smtpWithSecret().toByteArray(), listOf([](ArgList& a) {
                     a.append(QStringLiteral("smtp.example.org"));
                     a.append(quint16(465));
                     a.append(QStringLiteral("mailer"));
                     a.append(smtpPassword);
                     a.append(QStringLiteral("noreply@example.org"));
                     a.append(QStringLiteral("Korvel"));
                     a.append(true);
                     a.append(false);
                 }));
        QCOMPARE(sslWithSecret().toByteArray(), listOf([](ArgList& a) {
                     a.append(true);
                     a.append(certificate);
                     a.append(tlsPrivateKey);
                     a.append(tlsPassPhrase);
                 }));
        QCOMPARE(selfSignedWithSecret().toByteArray(), listOf([](ArgList& a) {
                     a.append(certificate.toUtf8());
                     a.append(selfSignedKey);
                 }));
        QCOMPARE(directoryWithSecret().toByteArray(), listOf([](ArgList& a) {
                     a.append(true);
                     a.append(QStringLiteral("ldap.example.org"));
                     a.append(quint16(389));
                     a.append(false);
                     a.append(QStringLiteral("cn=admin,dc=example,dc=org"));
                     a.append(directoryPassword);
                     a.append(QStringLiteral("ou=people,dc=example,dc=org"));
                     a.append(QStringLiteral("uid"));
                     a.append(true);
                     a.append(qint64(60000));
                     a.append(DirectoryFieldMapping::defaultMapping().toByteArray());
                 }));
    }

    void nullHostPortReadsBackNotNull()
    {
        const DirectoryServerOptions options(true, HostPort(), true, QString(), QString(), QString(), QString(), false,
                                             0, DirectoryFieldMapping());
        const DirectoryServerOptions read = DirectoryServerOptions::fromByteArray(options.toByteArray());
        QVERIFY(!read.hostPort().isNull());
        QCOMPARE(read.hostPort().host(), QString());
        QCOMPARE(read.hostPort().port(), quint16(0));
    }

    void damagedBytes_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("line");

        QTest::newRow("push: empty ArgList") << "push" << QByteArray() << "\"Cannot read bool by index 0\"";
        QTest::newRow("push: String for Bool") << "push" << listOf([](ArgList& a) { a.append(QStringLiteral("x")); })
                                              << "\"Cannot read bool by index 0\"";
        QTest::newRow("smtp: one element short") << "smtp" << withoutLastElement(smtpWithSecret().toByteArray())
                                                 << "\"Cannot read bool by index 7\"";
        QTest::newRow("ssl: not an ArgList") << "ssl" << QByteArray::fromHex("ff")
                                             << "\"Cannot create ArgList from QByteArray\"";
        QTest::newRow("registration: one element short")
            << "registration" << withoutLastElement(UserSelfRegistrationOptions(true, true).toByteArray())
            << "\"Cannot read bool by index 1\"";
        QTest::newRow("directory: not an ArgList") << "directory" << QByteArray::fromHex("ff")
                                                   << "\"Cannot create ArgList from QByteArray\"";
        QTest::newRow("directory: one element short")
            << "directory" << withoutLastElement(directoryWithSecret().toByteArray())
            << "\"Cannot read QByteArray by index 10\"";
        QTest::newRow("self-signed: String for ByteArray")
            << "selfSigned" << listOf([](ArgList& a) { a.append(QStringLiteral("pem")); })
            << "\"Cannot read QByteArray by index 0\"";
    }
    void damagedBytes()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, line);
        LogCapture log;
        bool isNull = false;
        if (record == QLatin1String("push"))
            isNull = PushNotificationOptions::fromByteArray(bytes).isNull();
        else if (record == QLatin1String("smtp"))
            isNull = SmtpServerOptions::fromByteArray(bytes).isNull();
        else if (record == QLatin1String("ssl"))
            isNull = ServerSslOptions::fromByteArray(bytes).isNull();
        else if (record == QLatin1String("registration"))
            isNull = UserSelfRegistrationOptions::fromByteArray(bytes).isNull();
        else if (record == QLatin1String("directory"))
            isNull = DirectoryServerOptions::fromByteArray(bytes).isNull();
        else
            isNull = SelfSignedSslCertificateOptions::fromByteArray(bytes).isNull();
        QVERIFY(isNull);
        QCOMPARE(log.texts(), QStringList{line});
        QCOMPARE(log.lines().at(0).type, QtCriticalMsg);
    }

    void extraElementsAreIgnored()
    {
        LogCapture log;
        QCOMPARE(SmtpServerOptions::fromByteArray(withExtraElement(smtpWithSecret().toByteArray())), smtpWithSecret());
        QCOMPARE(PushNotificationOptions::fromByteArray(withExtraElement(PushNotificationOptions(true).toByteArray())),
                 PushNotificationOptions(true));
        QCOMPARE(DirectoryServerOptions::fromByteArray(withExtraElement(directoryWithSecret().toByteArray())).toByteArray(),
                 directoryWithSecret().toByteArray());
        QCOMPARE(SelfSignedSslCertificateOptions::fromByteArray(withExtraElement(selfSignedWithSecret().toByteArray())),
                 selfSignedWithSecret());
        QCOMPARE(log.texts(), QStringList());
    }

    void damagedFieldMappingKeepsTheOptions()
    {
        ArgList args;
        ArgList::fromByteArray(withoutLastElement(directoryWithSecret().toByteArray()), &args);
        args.append(QByteArray::fromHex("ff"));
        QTest::ignoreMessage(QtCriticalMsg, "\"Cannot create ArgList from QByteArray\"");
        const DirectoryServerOptions read = DirectoryServerOptions::fromByteArray(args.toByteArray());
        QVERIFY(!read.isNull());
        QCOMPARE(read.adminDn(), QStringLiteral("cn=admin,dc=example,dc=org"));
        QCOMPARE(read.fieldMapping().toByteArray(), DirectoryFieldMapping().toByteArray());
    }

    void debugTextsShowSecretsOnlyAsLengths()
    {
        const QStringList texts{directoryWithSecret().toString(), smtpWithSecret().toString(), sslWithSecret().toString(),
                                selfSignedWithSecret().toString()};
        for (const QString& text : texts) {
            for (const QString& secret : {directoryPassword, smtpPassword, tlsPrivateKey, tlsPassPhrase,
                                          QString::fromUtf8(selfSignedKey), QStringLiteral("TLSKEYMATERIAL"),
                                          QStringLiteral("SELFSIGNEDKEY")})
                QVERIFY2(!text.contains(secret), qPrintable(text));
        }
        QVERIFY(texts.at(0).contains(QStringLiteral("m_adminPassword.size()=17")));
        QVERIFY(texts.at(1).contains(QStringLiteral("m_password.size()=18")));
        QVERIFY(texts.at(2).contains(QStringLiteral("m_caCertificatePrivateKey.size()=%1").arg(tlsPrivateKey.size())));
        QVERIFY(texts.at(2).contains(QStringLiteral("m_privateKeyPassword.size()=20")));
        QVERIFY(texts.at(2).contains(certificate)); // the certificate is public
        QVERIFY(texts.at(3).contains(QStringLiteral("m_privateKeyInPem.size()=%1").arg(selfSignedKey.size())));
        QVERIFY(texts.at(3).contains(QStringLiteral("m_caCertificateInPem.size()=%1").arg(certificate.toUtf8().size())));
        QCOMPARE(smtpWithSecret().toString(),
                 QStringLiteral("SmtpServerOptions[m_smtpServerHost=smtp.example.org, m_smtpServerPort=465, "
                                "m_userName=mailer, m_password.size()=18, m_senderEmail=noreply@example.org, "
                                "m_senderDisplayName=Korvel, m_useSmtpsProtocol=true, "
                                "m_isUnencryptedSmtpConnectionAllowed=false]"));
        QCOMPARE(directoryWithSecret().toString(),
                 QStringLiteral("DirectoryServerOptions[m_isDirectoryServerEnabled=true, "
                                "m_hostPort=HostPort[m_host=ldap.example.org, m_port=389], m_isSslEnabled=false, "
                                "m_adminDn=cn=admin,dc=example,dc=org, m_adminPassword.size()=17, "
                                "m_baseDnForUserAuth=ou=people,dc=example,dc=org, m_attrNameForUserAuth=uid, "
                                "m_isUserSyncEnabled=true, m_userSyncIntervalInMillis=60000, m_fieldMapping=%1]")
                     .arg(DirectoryFieldMapping::defaultMapping().toString()));
    }

    void blankedCopiesHoldNoSecret()
    {
        const DirectoryServerOptions directory = directoryWithSecret().withSecretsBlanked();
        QVERIFY(directory.adminPassword().isEmpty());
        QCOMPARE(directory.adminDn(), directoryWithSecret().adminDn());
        QVERIFY(!directory.isNull());
        QVERIFY(DirectoryServerOptions().withSecretsBlanked().isNull());

        const SmtpServerOptions smtp = smtpWithSecret().withSecretsBlanked();
        QVERIFY(smtp.password().isEmpty());
        QCOMPARE(smtp.userName(), QStringLiteral("mailer"));
        QCOMPARE(smtp.smtpServerPort(), quint16(465));

        const ServerSslOptions ssl = sslWithSecret().withSecretsBlanked();
        QVERIFY(ssl.caCertificatePrivateKey().isEmpty());
        QVERIFY(ssl.privateKeyPassword().isEmpty());
        QCOMPARE(ssl.caCertificateInPem(), certificate);
        QVERIFY(ssl.isUseCaCertificateForSsl());

        const SelfSignedSslCertificateOptions selfSigned = selfSignedWithSecret().withSecretsBlanked();
        QVERIFY(selfSigned.privateKeyInPem().isEmpty());
        QCOMPARE(selfSigned.caCertificateInPem(), certificate.toUtf8());

        const QList<QByteArray> blankedBytes{directory.toByteArray(), smtp.toByteArray(), ssl.toByteArray(),
                                             selfSigned.toByteArray()};
        for (const QByteArray& bytes : blankedBytes) {
            for (const QByteArray& secret : {directoryPassword.toUtf8(), smtpPassword.toUtf8(), tlsPrivateKey.toUtf8(),
                                             tlsPassPhrase.toUtf8(), selfSignedKey})
                QVERIFY(!bytes.contains(secret));
        }
    }
};

KORVEL_TEST_CLASS(tst_ServerOptions)
#include "tst_serveroptions.moc"
