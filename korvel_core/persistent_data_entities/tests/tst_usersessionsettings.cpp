/*
 * Checks the three echo switches and their serialised form, a positional list of bools in the
 * order voice, screen sharing, video. The tests build such lists by hand with boolArgs() and
 * compare them with what toByteArray() writes or feed them to fromByteArray(). The reader takes
 * two bools as the minimum, treats a missing third as false and skips elements after the third.
 * Input that breaks these rules gives null settings and a critical log message.
 */
#include <test_support/TestMain.h>

#include <persistent_data_entities/UserSessionSettings.h>

#include <qtaux_core/serialization/ArgList.h>

#include <QTest>

namespace
{
// Builds the expected or incoming list element by element, so the order of the values is the order
// on the wire.
ArgList boolArgs(const QList<bool>& values)
{
    ArgList args;
    for (bool value : values)
        args.append(value);
    return args;
}
}

class TestUserSessionSettings : public QObject
{
    Q_OBJECT

private slots:
    void defaults()
    {
        const UserSessionSettings settings;
        QVERIFY(settings.isNull());
        QVERIFY(!settings.isVoiceEchoEnabled());
        QVERIFY(!settings.isScreenSharingEchoEnabled());
        QVERIFY(!settings.isVideoEchoEnabled());
        QCOMPARE(settings.toString(), QString("UserSessionSettings[Null]"));
    }

    void text()
    {
        QCOMPARE(UserSessionSettings(true, false, true).toString(),
                 QString("UserSessionSettings[m_isVoiceEchoEnabled=true, "
                         "m_isScreenSharingEchoEnabled=false, m_isVideoEchoEnabled=true]"));
    }

    void roundTrip_data()
    {
        // One switch at a time is on, so two swapped positions cannot cancel out as they would in
        // the all-on and all-off rows.
        QTest::addColumn<UserSessionSettings>("settings");
        QTest::newRow("all off") << UserSessionSettings(false, false, false);
        QTest::newRow("voice") << UserSessionSettings(true, false, false);
        QTest::newRow("screen") << UserSessionSettings(false, true, false);
        QTest::newRow("video") << UserSessionSettings(false, false, true);
        QTest::newRow("all on") << UserSessionSettings(true, true, true);
    }

    void roundTrip()
    {
        QFETCH(UserSessionSettings, settings);
        const QByteArray bytes = settings.toByteArray();
        QCOMPARE(bytes.size(), 6);
        // Comparing with a hand-built list fixes the element order; the round trip alone would
        // still pass if writer and reader swapped the same two.
        QCOMPARE(bytes, boolArgs({settings.isVoiceEchoEnabled(), settings.isScreenSharingEchoEnabled(),
                                  settings.isVideoEchoEnabled()})
                            .toByteArray());
        QCOMPARE(UserSessionSettings::fromByteArray(bytes), settings);
    }

    void nullFlagIsNotWritten()
    {
        // Null settings write the same bytes as three false values, so they come back as non-null
        // settings with all switches off.
        QCOMPARE(UserSessionSettings().toByteArray(), UserSessionSettings(false, false, false).toByteArray());
        QVERIFY(UserSessionSettings() != UserSessionSettings(false, false, false));
    }

    void olderClientSendsTwo()
    {
        // The third element is absent, not wrong: video echo falls back to false and the result is
        // not null.
        const UserSessionSettings settings = UserSessionSettings::fromByteArray(boolArgs({true, false}).toByteArray());
        QCOMPARE(settings, UserSessionSettings(true, false, false));
    }

    void extraElementsAreIgnored()
    {
        ArgList args = boolArgs({false, true, true});
        args.append(qint32(9));
        QCOMPARE(UserSessionSettings::fromByteArray(args.toByteArray()), UserSessionSettings(false, true, true));
    }

    void wrongArgs_data()
    {
        QTest::addColumn<ArgList>("args");
        QTest::newRow("empty list") << ArgList();
        QTest::newRow("one bool") << boolArgs({true});
        // The third element may be missing, but if present it must be a bool; an Int32 1 is not
        // converted and the whole list is refused.
        ArgList intThird = boolArgs({true, true});
        intThird.append(qint32(1));
        QTest::newRow("third is Int32") << intThird;
        ArgList int8First;
        int8First.append(qint8(1));
        int8First.append(true);
        QTest::newRow("first is Int8") << int8First;
    }

    void wrongArgs()
    {
        QFETCH(ArgList, args);
        // Must be registered before the call that logs. Qt Test also fails the test if the
        // announced message never arrives, so this proves that the refusal is logged.
        QTest::ignoreMessage(QtCriticalMsg, qPrintable("Wrong args: \"" + args.toString() + "\""));
        QVERIFY(UserSessionSettings::fromByteArray(args.toByteArray()).isNull());
    }

    void notAnArgList()
    {
        // Bytes that do not parse as a list are reported with another message than a list of wrong
        // content.
        QTest::ignoreMessage(QtCriticalMsg, "Cannot create ArgList from QByteArray");
        QVERIFY(UserSessionSettings::fromByteArray(QByteArray("\x01", 1)).isNull());
    }
};

KORVEL_TEST_CLASS(TestUserSessionSettings)
#include "tst_usersessionsettings.moc"
