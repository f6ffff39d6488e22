/*
 * Feeds ping times into a history and checks which ones it keeps, in what order it hands them out,
 * and the latency and jitter it works out from them. The history holds the newest 64 times and
 * returns them oldest first. Scores are whole milliseconds, with fractions cut off.
 */
#include <test_support/TestMain.h>

#include <persistent_data_entities/PingTimeHistory.h>

#include <QTest>

class TestPingTimeHistory : public QObject
{
    Q_OBJECT

private slots:
    void keepsTheNewestSixtyFour()
    {
        PingTimeHistory history;
        // Six more than fit, so 1 to 6 drop out and 7 to 70 remain.
        for (qint16 t = 1; t <= 70; ++t)
            history.add(t);
        QCOMPARE(history.size(), 64);
        const QList<qint16> all = history.latest(1000);
        QCOMPARE(all.constFirst(), qint16(7));
        QCOMPARE(all.constLast(), qint16(70));
        QCOMPARE(history.latest(3), (QList<qint16>{68, 69, 70}));
        history.clear();
        QVERIFY(history.isEmpty());
        // A cleared history scores like one that never held a time.
        QCOMPARE(history.pingScore(), PingScore(0, 0));
    }

    void latest_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<qint16>>("expected");
        // A count of zero or below gives an empty list, and one above the size gives all times
        // held.
        QTest::newRow("zero") << 0 << QList<qint16>{};
        QTest::newRow("negative") << -1 << QList<qint16>{};
        QTest::newRow("two") << 2 << QList<qint16>{4, 5};
        QTest::newRow("exactly all") << 5 << QList<qint16>{1, 2, 3, 4, 5};
        QTest::newRow("more than held") << 100 << QList<qint16>{1, 2, 3, 4, 5};
    }

    void latest()
    {
        QFETCH(int, count);
        QFETCH(QList<qint16>, expected);
        PingTimeHistory history;
        for (qint16 t = 1; t <= 5; ++t)
            history.add(t);
        QCOMPARE(history.latest(count), expected);
    }

    void pingScore_data()
    {
        QTest::addColumn<QList<qint16>>("times");
        QTest::addColumn<qint16>("latency");
        QTest::addColumn<qint16>("jitter");
        QTest::newRow("none") << QList<qint16>{} << qint16(0) << qint16(0);
        QTest::newRow("one") << QList<qint16>{25} << qint16(25) << qint16(0);
        QTest::newRow("two") << QList<qint16>{10, 11} << qint16(10) << qint16(1);
        // Latency is the mean, 70 / 3 = 23.3, cut to 23. Jitter is the mean distance between
        // neighbours, (10 + 20) / 2 = 15, regardless of direction.
        QTest::newRow("three") << QList<qint16>{10, 20, 40} << qint16(23) << qint16(15);
        QTest::newRow("falling counts like rising") << QList<qint16>{40, 20, 10} << qint16(23) << qint16(15);
        // The mean of -21 / 2 = -10.5 becomes -10, not -11.
        QTest::newRow("negative truncates toward zero") << QList<qint16>{-10, -11} << qint16(-10) << qint16(1);
        // The 64 times add up to 2097088, far beyond a qint16, so the sum needs a wider type.
        QTest::newRow("largest values do not overflow")
            << QList<qint16>(64, 32767) << qint16(32767) << qint16(0);
    }

    void pingScore()
    {
        QFETCH(QList<qint16>, times);
        QFETCH(qint16, latency);
        QFETCH(qint16, jitter);
        PingTimeHistory history;
        for (qint16 t : times)
            history.add(t);
        const PingScore score = history.pingScore();
        QCOMPARE(score.latencyInMillis(), latency);
        QCOMPARE(score.jitterInMillis(), jitter);
    }

    void scoreText()
    {
        QCOMPARE(PingScore(23, 15).toString(), QString("PingScore[m_latencyInMillis=23, m_jitterInMillis=15]"));
        QCOMPARE(PingScore().toString(), QString("PingScore[m_latencyInMillis=0, m_jitterInMillis=0]"));
    }
};

KORVEL_TEST_CLASS(TestPingTimeHistory)
#include "tst_pingtimehistory.moc"
