// The verification codes of self-registration: their form, replacement by name or address, the
// five-minute life on a clock the test moves, one pool per owner; and the one builder of the SMTP
// configuration from the stored mail options.

#include <test_support/TestMain.h>

#include <network_message_processor/impl/EmailAddressVerificationDataPool.h>
#include <network_message_processor/impl/SmtpClientConfigFromOptions.h>

#include <persistent_data_entities/SmtpServerOptions.h>

#include <QRegularExpression>
#include <QTest>

using namespace network_message_processor_impl;

class tst_EmailVerification : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void codes()
    {
        QObject server;
        EmailAddressVerificationDataPool* pool = EmailAddressVerificationDataPool::instance(&server);
        QCOMPARE(EmailAddressVerificationDataPool::instance(&server), pool);
        QCOMPARE(pool->objectName(), QStringLiteral("network_message_processor_impl::EmailAddressVerificationDataPool::instance"));
        QObject otherServer;
        QVERIFY(EmailAddressVerificationDataPool::instance(&otherServer) != pool);

        const EmailAddressVerificationData first = pool->add(QStringLiteral("ann"), QStringLiteral("ann@example.com"));
        QVERIFY(!first.isNull);
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9A-F]{16}$")).match(first.verificationCode).hasMatch());
        QCOMPARE(pool->findByUserName(QStringLiteral("ann")).verificationCode, first.verificationCode);
        // Names are compared exactly.
        QVERIFY(pool->findByUserName(QStringLiteral("Ann")).isNull);

        // A second code for the name replaces the first; another name at the same address too.
        const EmailAddressVerificationData second = pool->add(QStringLiteral("ann"), QStringLiteral("ann@example.com"));
        QVERIFY(second.verificationCode != first.verificationCode);
        QCOMPARE(pool->findByUserName(QStringLiteral("ann")).verificationCode, second.verificationCode);
        pool->add(QStringLiteral("bob"), QStringLiteral("ann@example.com"));
        QVERIFY(pool->findByUserName(QStringLiteral("ann")).isNull);
        QVERIFY(!pool->findByUserName(QStringLiteral("bob")).isNull);
    }

    void lifetime()
    {
        QObject server;
        EmailAddressVerificationDataPool* pool = EmailAddressVerificationDataPool::instance(&server);
        qint64 now = 1000000;
        pool->setClockForTesting([&now] { return now; });
        pool->add(QStringLiteral("ann"), QStringLiteral("ann@example.com"));
        now += EmailAddressVerificationDataPool::LifetimeMs;
        pool->service();
        QVERIFY(!pool->findByUserName(QStringLiteral("ann")).isNull);
        now += 1;
        // Found until a sweep removes it; adding for someone else sweeps first.
        QVERIFY(!pool->findByUserName(QStringLiteral("ann")).isNull);
        pool->add(QStringLiteral("bob"), QStringLiteral("bob@example.com"));
        QVERIFY(pool->findByUserName(QStringLiteral("ann")).isNull);
        now += EmailAddressVerificationDataPool::LifetimeMs + 1;
        pool->service();
        QVERIFY(pool->findByUserName(QStringLiteral("bob")).isNull);
    }

    // Every code is a mail: per address (letter case and outer blanks aside) and per client only
    // so many within the window; a refused request counts for nothing, and the window moves on.
    void mailsPerAddressAndClientAreLimited()
    {
        using Pool = EmailAddressVerificationDataPool;
        QObject server;
        Pool* pool = Pool::instance(&server);
        qint64 now = 1000000;
        pool->setClockForTesting([&now] { return now; });
        const QString client = QStringLiteral("192.0.2.7");
        for (int i = 0; i < Pool::MaxCodesPerAddress; ++i)
            QVERIFY(pool->takeMailSlot(client, i % 2 ? QStringLiteral(" Ann@Example.com") : QStringLiteral("ann@example.com")));
        QVERIFY(!pool->takeMailSlot(client, QStringLiteral("ANN@example.com")));
        // From another client too: the address has had its share.
        QVERIFY(!pool->takeMailSlot(QStringLiteral("198.51.100.1"), QStringLiteral("ann@example.com")));

        for (int i = Pool::MaxCodesPerAddress; i < Pool::MaxCodesPerClient; ++i)
            QVERIFY(pool->takeMailSlot(client, QStringLiteral("user%1@example.com").arg(i)));
        QVERIFY(!pool->takeMailSlot(client, QStringLiteral("fresh@example.com")));
        QVERIFY(pool->takeMailSlot(QStringLiteral("198.51.100.1"), QStringLiteral("fresh@example.com")));

        now += Pool::RateWindowMs - 1;
        QVERIFY(!pool->takeMailSlot(client, QStringLiteral("other@example.com")));
        now += 1;
        QVERIFY(pool->takeMailSlot(client, QStringLiteral("ann@example.com")));
    }

    void smtpConfigFollowsTheStoredMode_data()
    {
        QTest::addColumn<bool>("smtps");
        QTest::addColumn<bool>("unencrypted");
        QTest::newRow("STARTTLS") << false << false;
        QTest::newRow("SMTPS") << true << false;
        QTest::newRow("plain allowed") << false << true;
    }

    void smtpConfigFollowsTheStoredMode()
    {
        QFETCH(bool, smtps);
        QFETCH(bool, unencrypted);
        const SmtpServerOptions options(QStringLiteral("mail.example.com"), 465, QStringLiteral("user"), QStringLiteral("pw"),
                                        QStringLiteral("noreply@example.com"), QStringLiteral("Korvel"), smtps, unencrypted);
        const SmtpClientConfig config = smtpClientConfigFromOptions(options);
        QVERIFY(!config.isNull());
        QCOMPARE(config.connectionMode(), smtps ? SmtpConnectionMode::Smtps : SmtpConnectionMode::Smtp);
        QCOMPARE(config.isUnencryptedConnectionAllowed(), unencrypted);
        QCOMPARE(config.host(), QStringLiteral("mail.example.com"));
        QCOMPARE(config.port(), quint16(465));
        QCOMPARE(config.userName(), QStringLiteral("user"));
        QCOMPARE(config.password(), QStringLiteral("pw"));
    }
};

KORVEL_TEST_CLASS(tst_EmailVerification)
#include "tst_emailverification.moc"
