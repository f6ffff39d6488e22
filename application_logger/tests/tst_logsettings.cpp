/*
 * Checks the logger's value types: level names and order, the limits the settings constructor puts
 * on file size and count, equality of settings, and the state of default-constructed objects. Each
 * slot builds its own objects, so the slots can run in any order. Only clamps() is fed with rows,
 * which Qt Test takes from clamps_data() because of the matching name.
 */
#include <test_support/TestMain.h>

#include <application_logger/ApplicationLoggerSettings.h>
#include <application_logger/LogEvent.h>
#include <application_logger/LogLevel.h>

#include <QTest>

class tst_LogSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void levelNames()
    {
        QStringList names;
        for (LogLevel level : LogLevel::allValues())
            names << QString::number(level.value()) + QLatin1Char('=') + level.name() + QLatin1Char('/')
                         + level.upperCaseName();
        QCOMPARE(names, QStringList({"0=Fatal/FATAL", "1=Critical/CRITICAL", "2=Warning/WARNING", "3=Info/INFO",
                                     "4=Debug/DEBUG"}));
        QVERIFY(LogLevel(LogLevel::Fatal) < LogLevel(LogLevel::Debug));
    }

    void unknownLevelIsNamedByItsNumber()
    {
        // Has to come before the call that logs. The text must match exactly, quotes included, and
        // the test also fails if the message never arrives.
        QTest::ignoreMessage(QtCriticalMsg, "Unexpected m_value: \"7\"");
        QCOMPARE(LogLevel(7).name(), QStringLiteral("7"));
    }

    void clamps_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<int>("count");
        QTest::addColumn<qint64>("expectedSize");
        QTest::addColumn<int>("expectedCount");
        // The lower limits are 1048576 bytes (1024 * 1024) and one file.
        QTest::newRow("zero") << qint64(0) << 0 << qint64(1048576) << 1;
        QTest::newRow("negative count") << qint64(-5) << -3 << qint64(1048576) << 1;
        QTest::newRow("inside") << qint64(100 << 20) << 50 << qint64(100 << 20) << 50;
        // The first factor is a qint64 because 5368709120 would overflow an int.
        QTest::newRow("too large") << qint64(5) * 1024 * 1024 * 1024 << 5000 << qint64(1073741824) << 1024;
        QTest::newRow("at the limits") << qint64(1073741824) << 1024 << qint64(1073741824) << 1024;
    }

    void clamps()
    {
        QFETCH(qint64, size);
        QFETCH(int, count);
        QFETCH(qint64, expectedSize);
        QFETCH(int, expectedCount);
        const ApplicationLoggerSettings s(true, false, LogLevel::Info, size, count, false, {}, {});
        QVERIFY(!s.isNull());
        QCOMPARE(s.maxLogFileSize(), expectedSize);
        QCOMPARE(s.maxLogFileCount(), expectedCount);
    }

    void defaultIsNullAndUnclamped()
    {
        const ApplicationLoggerSettings s;
        QVERIFY(s.isNull());
        QVERIFY(!s.consoleOutput() && !s.fileOutput() && !s.filterEnabled());
        QCOMPARE(s.level(), LogLevel(LogLevel::Critical));
        // Zero lies below the constructor's lower limits, so it shows that a default record skips
        // the clamping.
        QCOMPARE(s.maxLogFileSize(), 0);
        QCOMPARE(s.maxLogFileCount(), 0);
    }

    void equalityIgnoresIsNull()
    {
        const ApplicationLoggerSettings built(false, false, LogLevel::Critical, 0, 0, false, {}, {});
        // Clamping makes the sizes differ from the unclamped null record.
        QVERIFY(!(built == ApplicationLoggerSettings()));
        // 1 << 20 is exactly the lower size limit, so it is kept as given.
        const ApplicationLoggerSettings a(true, true, LogLevel::Debug, 1 << 20, 3, true, "Foo*", "/tmp/x");
        QVERIFY(a == ApplicationLoggerSettings(true, true, LogLevel::Debug, 1 << 20, 3, true, "Foo*", "/tmp/x"));
        // Only the last argument differs, so this fails if equality leaves it out.
        QVERIFY(!(a == ApplicationLoggerSettings(true, true, LogLevel::Debug, 1 << 20, 3, true, "Foo*", "/tmp/y")));
    }

    void nullEvent()
    {
        const LogEvent event;
        QVERIFY(event.isNull());
        // Fatal is also a real level, so only isNull() tells a null event apart.
        QCOMPARE(event.level(), LogLevel(LogLevel::Fatal));
        QVERIFY(event.text().isEmpty() && event.function().isEmpty() && event.shortMethodName().isEmpty());
    }
};

KORVEL_TEST_CLASS(tst_LogSettings)
#include "tst_logsettings.moc"
