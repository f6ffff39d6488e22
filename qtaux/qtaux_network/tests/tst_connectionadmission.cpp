#include <test_support/TestMain.h>

#include <qtaux_network/ConnectionAdmission.h>

#include <QTest>

#include <memory>

// How client addresses count against the bounds: IPv4 by address (mapped into IPv6 too), IPv6 by
// its /64; a connection stops counting when its socket goes.
class tst_ConnectionAdmission : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addressesCountTogether_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("isSameCount");
        QTest::newRow("one IPv4 address") << "192.0.2.7" << "192.0.2.7" << true;
        QTest::newRow("two IPv4 addresses") << "192.0.2.7" << "192.0.2.8" << false;
        QTest::newRow("IPv4 and the same mapped into IPv6") << "192.0.2.7" << "::ffff:192.0.2.7" << true;
        QTest::newRow("two IPv6 addresses of one /64") << "2001:db8:1:2::1" << "2001:db8:1:2:ffff:ffff:ffff:ffff" << true;
        QTest::newRow("neighbouring /64 prefixes") << "2001:db8:1:2::1" << "2001:db8:1:3::1" << false;
    }

    // With one connection allowed per address, the second is refused exactly when both count
    // under one key.
    void addressesCountTogether()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, isSameCount);
        ConnectionAdmission admission(1, 10);
        QCOMPARE(admission.admit(QHostAddress(first)), ConnectionAdmission::Verdict::Admitted);
        if (isSameCount)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("was refused")));
        QCOMPARE(admission.admit(QHostAddress(second)), isSameCount ? ConnectionAdmission::Verdict::OverAddressLimit
                                                                    : ConnectionAdmission::Verdict::Admitted);
    }

    // A refusal past the total names it; a destroyed socket makes room again.
    void socketsCountUntilDestroyed()
    {
        const auto admission = std::make_shared<ConnectionAdmission>(10, 2);
        const QHostAddress client(QStringLiteral("192.0.2.7"));
        auto first = std::make_unique<QObject>();
        auto second = std::make_unique<QObject>();
        for (QObject* socket : {first.get(), second.get()}) {
            QCOMPARE(admission->admit(client), ConnectionAdmission::Verdict::Admitted);
            admission->countUntilDestroyed(socket, client);
        }
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("2 connections are open, the most the server takes")));
        QCOMPARE(admission->admit(QHostAddress(QStringLiteral("192.0.2.9"))), ConnectionAdmission::Verdict::OverTotalLimit);
        first.reset();
        QCOMPARE(admission->openCount(), 1);
        QCOMPARE(admission->openCount(client), 1);
        QCOMPARE(admission->admit(QHostAddress(QStringLiteral("192.0.2.9"))), ConnectionAdmission::Verdict::Admitted);
    }
};

KORVEL_TEST_CLASS(tst_ConnectionAdmission)
#include "tst_connectionadmission.moc"
