/*
 * Checks the length and variety of random bytes and the answers of randomChance for certain,
 * impossible and in-between probabilities. Results are random, so the tests use either cases with
 * a fixed answer or limits so wide that chance alone will practically never cross them.
 */
#include <test_support/TestMain.h>

#include <qtaux_core/prime/RandomUtil.h>

#include <QTest>

#include <limits>

class tst_RandomUtil : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void randomBytes()
    {
        QVERIFY(RandomUtil::randomBytes(0).isEmpty());
        QVERIFY(RandomUtil::randomBytes(-5).isEmpty());
        // 1, 3, 5 and 33 are not multiples of four, so filling by whole 32-bit words alone would
        // give a wrong length.
        for (int n : {1, 3, 4, 5, 33})
            QCOMPARE(RandomUtil::randomBytes(n).size(), n);
        // 256 random bits repeat with probability 2^-256.
        QVERIFY(RandomUtil::randomBytes(32) != RandomUtil::randomBytes(32));
    }

    void randomChance_data()
    {
        QTest::addColumn<double>("probability");
        QTest::addColumn<bool>("expected");
        QTest::newRow("above one") << 2.0 << true;
        QTest::newRow("one") << 1.0 << true;
        QTest::newRow("zero") << 0.0 << false;
        QTest::newRow("negative") << -1.0 << false;
        // Comparisons with NaN are false, and the expected answer is the same as for probability
        // zero.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << false;
    }
    void randomChance()
    {
        QFETCH(double, probability);
        QFETCH(bool, expected);
        // One draw could be right by luck. Repeating it shows that the ends 0 and 1 hold for every
        // number drawn here.
        for (int i = 0; i < 10000; ++i)
            QCOMPARE(RandomUtil::randomChance(probability), expected);
    }

    void randomChanceIsFair()
    {
        // With a chance of 0.25, about 2500 of the 10000 draws should be true. The limits lie 1000
        // to either side.
        int yes = 0;
        for (int i = 0; i < 10000; ++i)
            yes += RandomUtil::randomChance(0.25) ? 1 : 0;
        // 25 standard deviations wide: a fault, not chance, falls outside.
        QVERIFY2(yes > 1500 && yes < 3500, qPrintable(QString::number(yes)));
    }
};

KORVEL_TEST_CLASS(tst_RandomUtil)
#include "tst_randomutil.moc"
