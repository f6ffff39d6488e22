/*
 * Checks the byte form of DateTimeDuration, its equality and its debug text. A value takes 16
 * bytes, two little-endian 64-bit numbers with the start first and the length second, while null
 * takes none. Other lengths must log a critical message and give null.
 */
#include <test_support/TestMain.h>

#include <persistent_data_entities/DateTimeDuration.h>

#include <QDateTime>
#include <QTest>

class tst_DateTimeDuration : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fromByteArray_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<DateTimeDuration>("duration");
        QTest::addColumn<QString>("warning");

        QTest::newRow("empty is null, silently") << QByteArray() << DateTimeDuration() << "";
        // Lowest byte first: 88 13 is 0x1388 = 5000, and 80 ee 36 is 0x36ee80 = 3600000, one hour
        // in milliseconds.
        QTest::newRow("16 bytes") << QByteArray::fromHex("8813000000000000" "80ee360000000000")
                                  << DateTimeDuration(5000, 3600000) << "";
        // Two's complement: eight ff bytes are -1, and fe followed by seven ff bytes is -2.
        // Negative values are taken as they are.
        QTest::newRow("negative numbers") << QByteArray::fromHex("ffffffffffffffff" "feffffffffffffff")
                                          << DateTimeDuration(-1, -2) << "";
        // Sixteen zero bytes are a real value; only the absence of bytes means null.
        QTest::newRow("zero start and length is not null")
            << QByteArray(16, '\0') << DateTimeDuration(0, 0) << "";
        // The lengths 15 and 17 enclose the valid one, so a check for a minimum length alone would
        // not pass.
        QTest::newRow("15 bytes") << QByteArray(15, '\x01') << DateTimeDuration()
                                  << "Wrong serializedForm.length() 15";
        QTest::newRow("17 bytes") << QByteArray(17, '\x01') << DateTimeDuration()
                                  << "Wrong serializedForm.length() 17";
        QTest::newRow("8 bytes") << QByteArray(8, '\x01') << DateTimeDuration() << "Wrong serializedForm.length() 8";
    }
    void fromByteArray()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(DateTimeDuration, duration);
        QFETCH(QString, warning);
        // Must be announced before the call that logs it. QtTest also fails the row if the
        // announced message never arrives, so this checks the log line as well.
        if (!warning.isEmpty())
            QTest::ignoreMessage(QtCriticalMsg, warning.toUtf8());
        const DateTimeDuration read = DateTimeDuration::fromByteArray(bytes);
        QCOMPARE(read, duration);
        QCOMPARE(read.isNull(), duration.isNull());
        // Only well-formed input can be written back unchanged; a faulty row gives null, which
        // writes zero bytes instead of the 15, 17 or 8 it was read from.
        if (warning.isEmpty())
            QCOMPARE(read.toByteArray(), bytes);
    }

    void sizes_data()
    {
        QTest::addColumn<DateTimeDuration>("duration");
        QTest::addColumn<int>("size");

        QTest::newRow("null") << DateTimeDuration() << 0;
        QTest::newRow("value") << DateTimeDuration(5000, 3600000) << 16;
        // The full 64-bit range must survive the round trip, with no narrowing or clamping.
        QTest::newRow("extremes") << DateTimeDuration(std::numeric_limits<qint64>::min(),
                                                      std::numeric_limits<qint64>::max())
                                  << 16;
    }
    void sizes()
    {
        QFETCH(DateTimeDuration, duration);
        QFETCH(int, size);
        QCOMPARE(duration.toByteArray().size(), size);
        QCOMPARE(DateTimeDuration::fromByteArray(duration.toByteArray()), duration);
    }

    void equality()
    {
        QCOMPARE(DateTimeDuration(1, 2), DateTimeDuration(1, 2));
        QVERIFY(DateTimeDuration(1, 2) != DateTimeDuration(1, 3));
        // Both hold no time span, yet a start and length of zero must stay distinct from null.
        QVERIFY(DateTimeDuration(0, 0) != DateTimeDuration());
    }

    void toDebugString()
    {
        QCOMPARE(DateTimeDuration().toDebugString(), QStringLiteral("DateTimeDuration[Null]"));
        // The debug text shows local time, so the expected part is computed here in the machine's
        // own zone; a fixed text would pass in one time zone and fail in another.
        const QString local = QDateTime::fromMSecsSinceEpoch(5000, Qt::UTC).toLocalTime().toString(Qt::TextDate);
        QVERIFY(!local.isEmpty());
        QCOMPARE(DateTimeDuration(5000, 3600000).toDebugString(),
                 QStringLiteral("DateTimeDuration[m_dateTimeUtcMillis=5000 (%1), m_durationMillis=3600000]").arg(local));
    }
};

KORVEL_TEST_CLASS(tst_DateTimeDuration)
#include "tst_datetimeduration.moc"
