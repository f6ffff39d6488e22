/*
 * These tests cover KorvelServerHealth, a value type with fifteen measurements that can also be
 * null. They check that null differs from a sample of zeros, that each constructor argument
 * reaches its own getter, and that toString() prints the members in a fixed order and format. The
 * expected texts are compared literally, so renaming or reordering a printed member has to be
 * matched here.
 */
#include <test_support/TestMain.h>

#include <persistent_data_entities/KorvelServerHealth.h>

#include <QTest>

class TestKorvelServerHealth : public QObject
{
    Q_OBJECT

private slots:
    // The getters of a null sample can still be called and give zeros, so a caller has to ask
    // isNull() to tell "no sample" from real zeros.
    void nullSample()
    {
        const KorvelServerHealth health;
        QVERIFY(health.isNull());
        QCOMPARE(health.serverUptimeInMillis(), 0);
        QCOMPARE(health.totalCpuUsageInPercents(), 0.0);
        QCOMPARE(health.udpDataOutputInBytesPerSecond(), 0);
        QCOMPARE(health.toString(), QString("KorvelServerHealth[Null]"));
    }

    void zeroSampleIsNotNull()
    {
        // Being null depends on how the object was built and not on its values: fifteen zeros make
        // a valid sample, printed in full instead of as "Null".
        const KorvelServerHealth health(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        QVERIFY(!health.isNull());
        QCOMPARE(health.toString(),
                 QString("KorvelServerHealth[m_serverUptimeInMillis=0, m_samplingTimestampInMillis=0, "
                         "m_totalDiskSpaceInBytes=0, m_diskSpaceUsedByDatabaseInBytes=0, "
                         "m_diskSpaceUsedByAttachmentsInBytes=0, m_totalRamInBytes=0, m_freeRamInBytes=0, "
                         "m_ramUsedByCurrentProcessInBytes=0, m_totalCpuUsageInPercents=0, "
                         "m_cpuUsageByCurrentProcessInPercents=0, m_cpuUsageByMainThreadInPercents=0, "
                         "m_tcpDataInputInBytesPerSecond=0, m_tcpDataOutputInBytesPerSecond=0, "
                         "m_udpDataInputInBytesPerSecond=0, m_udpDataOutputInBytesPerSecond=0]"));
    }

    void membersInOrder()
    {
        // Every argument is different, so two members swapped in the constructor or in a getter
        // show up. The fractions would be lost in an integer member, and -15 would not survive an
        // unsigned one.
        const KorvelServerHealth health(1, 2, 3, 4, 5, 6, 7, 8, 9.5, 10.5, 11.5, 12, 13, 14, -15);
        QCOMPARE(health.serverUptimeInMillis(), 1);
        QCOMPARE(health.samplingTimestampInMillis(), 2);
        QCOMPARE(health.totalDiskSpaceInBytes(), 3);
        QCOMPARE(health.diskSpaceUsedByDatabaseInBytes(), 4);
        QCOMPARE(health.diskSpaceUsedByAttachmentsInBytes(), 5);
        QCOMPARE(health.totalRamInBytes(), 6);
        QCOMPARE(health.freeRamInBytes(), 7);
        QCOMPARE(health.ramUsedByCurrentProcessInBytes(), 8);
        QCOMPARE(health.totalCpuUsageInPercents(), 9.5);
        QCOMPARE(health.cpuUsageByCurrentProcessInPercents(), 10.5);
        QCOMPARE(health.cpuUsageByMainThreadInPercents(), 11.5);
        QCOMPARE(health.tcpDataInputInBytesPerSecond(), 12);
        QCOMPARE(health.tcpDataOutputInBytesPerSecond(), 13);
        QCOMPARE(health.udpDataInputInBytesPerSecond(), 14);
        QCOMPARE(health.udpDataOutputInBytesPerSecond(), -15);
        QCOMPARE(health, health);
        QVERIFY(health != KorvelServerHealth());
    }

    // Percentages are printed with at most six significant digits and without trailing zeros:
    // 33.333333 becomes 33.3333 and 100.0 becomes 100.
    void percentText_data()
    {
        QTest::addColumn<double>("percent");
        QTest::addColumn<QString>("expected");
        QTest::newRow("whole hundred") << 100.0 << "100";
        QTest::newRow("one decimal") << 12.5 << "12.5";
        QTest::newRow("six significant digits") << 33.333333 << "33.3333";
        QTest::newRow("small value") << 0.0001234567 << "0.000123457";
        // Below 0.0001 the general number format switches to an exponent, while the row above is
        // just large enough to stay in plain decimals.
        QTest::newRow("exponent form") << 0.00001234567 << "1.23457e-05";
    }

    void percentText()
    {
        QFETCH(double, percent);
        QFETCH(QString, expected);
        // 1700000000000 does not fit into 32 bits, so it also shows that the timestamp is kept and
        // printed as a 64-bit number.
        const KorvelServerHealth health(86400000, 1700000000000, 500, 40, 30, 16, 8, 2, percent, percent, percent,
                                        1, 2, 3, 4);
        const QString text = health.toString();
        QVERIFY2(text.contains("m_serverUptimeInMillis=86400000, m_samplingTimestampInMillis=1700000000000"),
                 qPrintable(text));
        // The trailing comma ends the number, so an expected 12.5 does not match a printed 12.53.
        // It works for all three names because another member follows each of them.
        for (const char* name : {"m_totalCpuUsageInPercents=", "m_cpuUsageByCurrentProcessInPercents=",
                                 "m_cpuUsageByMainThreadInPercents="})
            QVERIFY2(text.contains(name + expected + ","), qPrintable(text));
        QVERIFY2(text.endsWith("m_udpDataInputInBytesPerSecond=3, m_udpDataOutputInBytesPerSecond=4]"), qPrintable(text));
    }
};

KORVEL_TEST_CLASS(TestKorvelServerHealth)
#include "tst_korvelserverhealth.moc"
