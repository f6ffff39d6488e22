/*
 * Checks that ByteArrayReader takes little-endian numbers off the front of a byte array and moves
 * on only when enough bytes are left. Each test reads from one buffer in sequence, so every result
 * depends on the reads before it. Numbers can be read through a pointer with a success flag or as
 * a plain return value, which is 0 on failure.
 */
#include <test_support/TestMain.h>

#include <qtaux_core/serialization/ByteArrayReader.h>

#include <QTest>

class tst_ByteArrayReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shortReadsChangeNothing()
    {
        const QByteArray bytes = QByteArray::fromHex("3412AB");
        ByteArrayReader reader(bytes);
        QCOMPARE(reader.bytesAvailable(), 3);
        qint16 value = 0;
        QVERIFY(reader.readInt16(&value));
        QCOMPARE(value, qint16(0x1234));
        QCOMPARE(reader.bytesAvailable(), 1);
        // One byte is left and two are needed: the target keeps 0x1234 and the byte stays unread,
        // which is why readAll can still return AB further down.
        QVERIFY(!reader.readInt16(&value));
        QCOMPARE(value, qint16(0x1234));
        // This form cannot tell a short read from a stored zero; only bytesAvailable shows that
        // nothing was taken.
        QCOMPARE(reader.readUInt16(), quint16(0));
        QCOMPARE(reader.bytesAvailable(), 1);
        qint64 wide = 7;
        QVERIFY(!reader.readInt64(&wide));
        QCOMPARE(wide, qint64(7));
        QCOMPARE(reader.readInt64(), qint64(0));
        QCOMPARE(reader.readAll(), QByteArray("\xAB"));
        QCOMPARE(reader.bytesAvailable(), 0);
        QCOMPARE(reader.readAll(), QByteArray());
    }

    void littleEndianNumbers()
    {
        // The reads take 2, 8, 8 and 2 of the 22 bytes, which leaves CAFE for readAll.
        const QByteArray bytes = QByteArray::fromHex("FEFF 0100000000000080 FFFFFFFFFFFFFFFF 0102 CAFE");
        ByteArrayReader reader(bytes);
        QCOMPARE(reader.readUInt16(), quint16(0xFFFE));
        qint64 value = 0;
        QVERIFY(reader.readInt64(&value));
        // The last byte in the buffer, 80, is the highest one of the number and sets its sign.
        QCOMPARE(value, qint64(0x8000000000000001ULL));
        QCOMPARE(reader.readInt64(), qint64(-1));
        qint16 small = 0;
        QVERIFY(reader.readInt16(&small));
        QCOMPARE(small, qint16(0x0201));
        QCOMPARE(reader.readAll(), QByteArray::fromHex("CAFE"));
    }

    void readAllFromTheStartSharesTheBytes()
    {
        const QByteArray bytes("abc");
        ByteArrayReader reader(bytes);
        const QByteArray all = reader.readAll();
        QCOMPARE(all, bytes);
        QCOMPARE(all.constData(), bytes.constData());
        QCOMPARE(reader.bytesAvailable(), 0);
    }
};

KORVEL_TEST_CLASS(tst_ByteArrayReader)
#include "tst_bytearrayreader.moc"
