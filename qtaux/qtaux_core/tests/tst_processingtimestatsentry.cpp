/*
 * Feeds nanosecond measurements to a ProcessingTimeStatsEntry and checks the running count, the
 * sum, and the sum in whole milliseconds. Each row builds a fresh entry, adds its list in order
 * and reads the three results afterwards.
 */
#include <test_support/TestMain.h>

#include <qtaux_core/prime/ProcessingTimeStatsEntry.h>

#include <QTest>

class tst_ProcessingTimeStatsEntry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void tally_data()
    {
        QTest::addColumn<QList<qint64>>("measurements");
        QTest::addColumn<qint64>("count");
        QTest::addColumn<qint64>("totalNanos");
        QTest::addColumn<qint64>("totalMillis");
        QTest::newRow("new entry") << QList<qint64>{} << qint64(0) << qint64(0) << qint64(0);
        QTest::newRow("truncated, not rounded") << QList<qint64>{999999} << qint64(1) << qint64(999999) << qint64(0);
        QTest::newRow("just under two") << QList<qint64>{1999999} << qint64(1) << qint64(1999999) << qint64(1);
        // Each measurement is 1.5 ms. The sum 3000000 gives 3 ms, while cutting each one to
        // milliseconds before adding would give 2.
        QTest::newRow("two halves") << QList<qint64>{1500000, 1500000} << qint64(2) << qint64(3000000) << qint64(3);
        QTest::newRow("zero still counts") << QList<qint64>{0} << qint64(1) << qint64(0) << qint64(0);
        // -1.5 ms becomes -1, as integer division in C++ cuts toward zero. Rounding down would
        // give -2.
        QTest::newRow("negative toward zero") << QList<qint64>{-1500000} << qint64(1) << qint64(-1500000) << qint64(-1);
        // 9223372036854775807 / 1000000 is cut to 9223372036854. The total is then full: one more
        // nanosecond would not fit.
        QTest::newRow("largest total") << QList<qint64>{std::numeric_limits<qint64>::max()} << qint64(1)
                                       << std::numeric_limits<qint64>::max() << qint64(9223372036854);
    }

    void tally()
    {
        QFETCH(QList<qint64>, measurements);
        ProcessingTimeStatsEntry entry(7);
        for (qint64 nanos : measurements)
            entry.add(nanos);
        QCOMPARE(entry.messageType(), 7);
        // QTEST compares with the column of that name in the current row, so no QFETCH is needed.
        QTEST(entry.count(), "count");
        QTEST(entry.totalNanos(), "totalNanos");
        QTEST(entry.totalMillis(), "totalMillis");
    }

    // A detour through an unsigned 16-bit value would turn -2 into 65534.
    void negativeTypeKeepsItsSign()
    {
        QCOMPARE(ProcessingTimeStatsEntry(qint16(-2)).messageType(), -2);
    }
};

KORVEL_TEST_CLASS(tst_ProcessingTimeStatsEntry)
#include "tst_processingtimestatsentry.moc"
