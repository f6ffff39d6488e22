/*
 * Checks the null state, text form and equality of the session info value. The text cases are rows
 * made by text_data() and read by text(), which also requires that none of them is null. Together
 * with equality() this shows that being null is a state of its own, not something worked out from
 * empty or zero values.
 */
#include <test_support/TestMain.h>

#include <persistent_data_entities/UserSessionInfo.h>

#include <QTest>

class TestUserSessionInfo : public QObject
{
    Q_OBJECT

private slots:
    void nullInfo()
    {
        const UserSessionInfo info;
        QVERIFY(info.isNull());
        QVERIFY(info.userSessionIdHash().isEmpty());
        QCOMPARE(info.userSessionCreatedUtcInMillis(), 0);
        QCOMPARE(info.clientIpV4Address(), 0u);
        QCOMPARE(info.clientType(), ClientType::Unknown);
        QCOMPARE(info.toString(), QString("UserSessionInfo[Null]"));
    }

    void text_data()
    {
        QTest::addColumn<UserSessionInfo>("info");
        QTest::addColumn<QString>("expected");
        // The address is a number with its first octet in the highest byte: C0, A8, 00, 07 gives
        // 192.168.0.7. The hash prints as lower-case hex and the client type as its number, here
        // 5.
        QTest::newRow("private address, iOS")
            << UserSessionInfo(QByteArray::fromHex("00ab10ff"), 1700000000123, 0xC0A80007, ClientType::iOS)
            << "UserSessionInfo[m_userSessionIdHash=00ab10ff, m_userSessionCreatedUtcInMillis=1700000000123, "
               "m_clientIpV4Address=192.168.0.7, m_clientType=5]";
        // An empty hash and a zero time still make a non-null value. The address has all 32 bits
        // set, so a signed reading of it would go wrong.
        QTest::newRow("broadcast address, web")
            << UserSessionInfo(QByteArray(), 0, 0xFFFFFFFF, ClientType::Web)
            << "UserSessionInfo[m_userSessionIdHash=, m_userSessionCreatedUtcInMillis=0, "
               "m_clientIpV4Address=255.255.255.255, m_clientType=6]";
        // A time before 1970 is kept and printed with its sign.
        QTest::newRow("loopback")
            << UserSessionInfo("\x01", -5, 0x7F000001, ClientType::Unknown)
            << "UserSessionInfo[m_userSessionIdHash=01, m_userSessionCreatedUtcInMillis=-5, "
               "m_clientIpV4Address=127.0.0.1, m_clientType=0]";
    }

    void text()
    {
        QFETCH(UserSessionInfo, info);
        QFETCH(QString, expected);
        QVERIFY(!info.isNull());
        QCOMPARE(info.toString(), expected);
    }

    void equality()
    {
        const UserSessionInfo info("h", 1, 2, ClientType::Android);
        QCOMPARE(info, UserSessionInfo("h", 1, 2, ClientType::Android));
        QVERIFY(info != UserSessionInfo("h", 1, 2, ClientType::iOS));
        QVERIFY(info != UserSessionInfo("i", 1, 2, ClientType::Android));
        // Both sides hold the same member values; the null flag alone makes them differ.
        QVERIFY(UserSessionInfo() != UserSessionInfo(QByteArray(), 0, 0, ClientType::Unknown));
    }
};

KORVEL_TEST_CLASS(TestUserSessionInfo)
#include "tst_usersessioninfo.moc"
