/*
 * Checks when EventLoopFreezeLogger warns about a blocked event loop, mostly with a fake clock
 * instead of real waiting. A test gives the logger a lambda that returns a local variable, moves
 * that variable on and calls onService() itself, so no timer has to fire. The reported time is the
 * gap since the last service minus the timer interval, and it is logged only when it exceeds the
 * threshold.
 */
#include <test_support/TestMain.h>

#include <qtaux_core/prime/EventLoopFreezeLogger.h>

#include <QTest>
#include <QRegularExpression>
#include <QThread>
#include <QTimer>

class tst_EventLoopFreezeLogger : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The warnings quote the thread's object name, so it must be set before the first test that
    // expects one.
    void initTestCase() { QThread::currentThread()->setObjectName(QStringLiteral("MainThread")); }

    void reportsOnlyLateTicks_data()
    {
        QTest::addColumn<qint64>("gap");
        QTest::addColumn<QString>("warning");
        QTest::newRow("on time") << qint64(100) << QString();
        QTest::newRow("early") << qint64(30) << QString();
        QTest::newRow("half late") << qint64(150) << QString();
        // The interval of 100 is taken off first: 200 - 100 = 100 is not over the threshold of
        // 100, while one millisecond more gives 101 and a warning.
        QTest::newRow("one interval late") << qint64(200) << QString();
        QTest::newRow("just over") << qint64(201) << "Freeze for 101 millis in \"MainThread\"";
        QTest::newRow("long block") << qint64(350) << "Freeze for 250 millis in \"MainThread\"";
    }

    void reportsOnlyLateTicks()
    {
        QFETCH(qint64, gap);
        QFETCH(QString, warning);
        qint64 now = 1000;
        // The lambda refers to the local variable, which is declared first so that it outlives the
        // logger. The expected numbers count from its value at construction, 1000.
        EventLoopFreezeLogger logger(nullptr, [&now] { return now; });
        now += gap;
        // An announced message that never comes fails the test too, so these rows check that the
        // warning really appears.
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        // Any other warning fails the test.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        logger.onService();
    }

    void eachBlockIsReportedOnce()
    {
        qint64 now = 0;
        EventLoopFreezeLogger logger(nullptr, [&now] { return now; });
        now += 500;
        QTest::ignoreMessage(QtWarningMsg, "Freeze for 400 millis in \"MainThread\"");
        logger.onService();
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        // The gap now counts from the service at 500, not from construction: 600 - 500 - 100 = 0.
        // If onService() did not move its reference time, the old block would be reported again.
        now += 100;
        logger.onService();
    }

    void lowerThresholdForMeasurements_data()
    {
        QTest::addColumn<int>("threshold");
        QTest::addColumn<int>("interval");
        QTest::addColumn<qint64>("gap");
        QTest::addColumn<QString>("warning");
        QTest::newRow("50: at the threshold") << 50 << 10 << qint64(60) << QString();
        QTest::newRow("50: just over") << 50 << 10 << qint64(61) << "Freeze for 51 millis in \"MainThread\"";
        QTest::newRow("50: a 100 ms block") << 50 << 10 << qint64(110) << "Freeze for 100 millis in \"MainThread\"";
        QTest::newRow("20: on time") << 20 << 4 << qint64(4) << QString();
        QTest::newRow("20: just over") << 20 << 4 << qint64(25) << "Freeze for 21 millis in \"MainThread\"";
        // A threshold of 1 is raised to 5: the gap of 6 minus the interval of 1 is 5, which is not
        // over it. With 1 itself as the threshold this row would warn.
        QTest::newRow("below the minimum is 5") << 1 << 1 << qint64(6) << QString();
        QTest::newRow("above the default is the default") << 500 << 100 << qint64(201)
                                                          << "Freeze for 101 millis in \"MainThread\"";
    }

    void lowerThresholdForMeasurements()
    {
        QFETCH(int, threshold);
        QFETCH(int, interval);
        QFETCH(qint64, gap);
        QFETCH(QString, warning);
        qint64 now = 1000;
        EventLoopFreezeLogger logger(nullptr, [&now] { return now; }, threshold);
        QCOMPARE(logger.findChild<QTimer*>()->interval(), interval);
        now += gap;
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        logger.onService();
    }

    void thresholdFromEnvironment_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("threshold");
        QTest::addColumn<QString>("warning");
        QTest::newRow("unset") << QByteArray() << 100 << QString();
        QTest::newRow("50") << QByteArray("50") << 50
                            << "Freezes over 50 millis are logged ( KORVEL_FREEZE_THRESHOLD_MS )." ;
        // A bad value falls back to 100 instead of moving to the nearest limit: 2 gives 100, not
        // 5. The constructor argument, by contrast, is brought into the range.
        QTest::newRow("not a number") << QByteArray("fast") << 100
                                      << "KORVEL_FREEZE_THRESHOLD_MS must be a whole number from 5 to 100 ; ignored: fast";
        QTest::newRow("too low") << QByteArray("2") << 100
                                 << "KORVEL_FREEZE_THRESHOLD_MS must be a whole number from 5 to 100 ; ignored: 2";
        QTest::newRow("too high") << QByteArray("250") << 100
                                  << "KORVEL_FREEZE_THRESHOLD_MS must be a whole number from 5 to 100 ; ignored: 250";
    }

    void thresholdFromEnvironment()
    {
        QFETCH(QByteArray, value);
        QFETCH(int, threshold);
        QFETCH(QString, warning);
        if (value.isNull())
            qunsetenv(EventLoopFreezeLogger::kThresholdVariable);
        else
            qputenv(EventLoopFreezeLogger::kThresholdVariable, value);
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        QCOMPARE(EventLoopFreezeLogger::thresholdFromEnvironment(), threshold);
        qunsetenv(EventLoopFreezeLogger::kThresholdVariable);
    }

    void ticksOnItsThreadsLoop()
    {
        EventLoopFreezeLogger logger;
        QTimer* timer = logger.findChild<QTimer*>();
        QVERIFY(timer);
        // The loop does not run here; only the timer's setup is checked. The type matters because
        // a coarse timer may fire up to 5 percent off its interval.
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 100);
        QCOMPARE(timer->timerType(), Qt::PreciseTimer);
    }
};

KORVEL_TEST_CLASS(tst_EventLoopFreezeLogger)
#include "tst_eventloopfreezelogger.moc"
