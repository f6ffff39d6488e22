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
    void initTestCase() { QThread::currentThread()->setObjectName(QStringLiteral("MainThread")); }

    void reportsOnlyLateTicks_data()
    {
        QTest::addColumn<qint64>("gap");
        QTest::addColumn<QString>("warning");
        QTest::newRow("on time") << qint64(100) << QString();
        QTest::newRow("early") << qint64(30) << QString();
        QTest::newRow("half late") << qint64(150) << QString();
        QTest::newRow("one interval late") << qint64(200) << QString();
        QTest::newRow("just over") << qint64(201) << "Freeze for 101 millis in \"MainThread\"";
        QTest::newRow("long block") << qint64(350) << "Freeze for 250 millis in \"MainThread\"";
    }

    void reportsOnlyLateTicks()
    {
        QFETCH(qint64, gap);
        QFETCH(QString, warning);
        qint64 now = 1000;
        EventLoopFreezeLogger logger(nullptr, [&now] { return now; });
        now += gap;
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
        now += 100;
        logger.onService();
    }

    void ticksOnItsThreadsLoop()
    {
        EventLoopFreezeLogger logger;
        QTimer* timer = logger.findChild<QTimer*>();
        QVERIFY(timer);
        QVERIFY(timer->isActive());
        QCOMPARE(timer->interval(), 100);
        QCOMPARE(timer->timerType(), Qt::PreciseTimer);
    }
};

KORVEL_TEST_CLASS(tst_EventLoopFreezeLogger)
#include "tst_eventloopfreezelogger.moc"
