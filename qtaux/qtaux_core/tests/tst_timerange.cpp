/*
 * Checks that a TimeRange keeps its two UTC millisecond values and prints them as English UTC
 * text, even under the German default locale set before the first test.
 */
#include <test_support/TestMain.h>

#include <qtaux_core/prime/TimeRange.h>

#include <QLocale>
#include <QTest>

class tst_TimeRange : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Month names must stay English whatever the system language is.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }

    void toString_data()
    {
        QTest::addColumn<TimeRange>("range");
        QTest::addColumn<QString>("expected");
        // 2025-03-05T14:03:09Z and 2025-03-06T00:00:00Z.
        QTest::newRow("afternoon to midnight") << TimeRange(1741183389000, 1741219200000)
                                               << "Mar 5, 2025 14:03:09 - Mar 6, 2025 00:00:00";
        // Milliseconds are cut off, not rounded: 999 prints as second 0 and 1999 as second 1.
        QTest::newRow("milliseconds are not shown") << TimeRange(999, 1999) << "Jan 1, 1970 00:00:00 - Jan 1, 1970 00:00:01";
        // A null range has no text of its own; both ends print as time 0.
        QTest::newRow("null range") << TimeRange() << "Jan 1, 1970 00:00:00 - Jan 1, 1970 00:00:00";
        // -86400000 is exactly one day before the start of 1970, so negative times must work too.
        QTest::newRow("before 1970") << TimeRange(-86400000, 0) << "Dec 31, 1969 00:00:00 - Jan 1, 1970 00:00:00";
    }
    void toString()
    {
        QFETCH(TimeRange, range);
        QFETCH(QString, expected);
        QCOMPARE(range.toString(), expected);
    }

    void fields()
    {
        QVERIFY(TimeRange().isNull());
        const TimeRange range(5, 7);
        QVERIFY(!range.isNull());
        QCOMPARE(range.fromUtcMillis(), 5);
        QCOMPARE(range.toUtcMillis(), 7);
    }
};

KORVEL_TEST_CLASS(tst_TimeRange)
#include "tst_timerange.moc"
