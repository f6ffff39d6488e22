/*
 * Checks the byte form of ArgMap and its typed lookups: maps are filled with insert, written with
 * toByteArray, read back with fromByteArray and compared. Expected bytes come from hex text
 * through hexBytes and from entry, which builds one key and value with ArgList itself. Lookups are
 * tested in both forms, the one that returns a given default and the one that fills a pointer and
 * reports whether it found something.
 */
#include <test_support/TestMain.h>

#include <qtaux_core/serialization/ArgMap.h>

#include <QTest>

namespace
{
QByteArray hexBytes(const char* text)
{
    // QByteArray::fromHex skips characters that are not hex digits, so the blanks that group the
    // bytes in the tests do no harm.
    return QByteArray::fromHex(text);
}

// One entry in byte form: key, then the value element wrapped in a ByteArray.
QByteArray entry(qint16 key, const QByteArray& valueElement)
{
    // The order of the two appends is the format. Key 3 with the value element 0101 gives 04 0300
    // for the key, then 18 02000000 0101, where the four length bytes count the two wrapped bytes.
    ArgList list;
    list.append(key);
    list.append(valueElement);
    return list.toByteArray();
}
}

// QCOMPARE finds this by argument-dependent lookup when it prints maps that differ, which is why
// it stands outside the unnamed namespace. QTest frees the result with delete[], so it has to come
// from qstrdup.
char* toString(const ArgMap& map)
{
    return qstrdup(map.toByteArray().toHex(' ').constData());
}

class tst_ArgMap : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void byteForm()
    {
        ArgMap map;
        map.insert(3, true);
        QCOMPARE(map.toByteArray(), hexBytes("04 0300 18 02000000 0101"));
        // There is no header or entry count, so a map without entries writes no bytes at all.
        QCOMPARE(ArgMap().toByteArray(), QByteArray());
        ArgMap parsed;
        QVERIFY(ArgMap::fromByteArray(hexBytes("04 0300 18 02000000 0101"), &parsed));
        QCOMPARE(parsed, map);
        QCOMPARE(parsed.value(3, false), true);
    }

    // QTest runs this first and then calls parse() once per row. The written column is what an
    // accepted map must write back; refused rows leave it empty because parse() does not look at
    // it for them.
    void parse_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QByteArray>("written");

        QTest::newRow("empty") << QByteArray() << true << QByteArray();
        QTest::newRow("keys out of order")
            << entry(5, hexBytes("0205")) + entry(2, hexBytes("0202")) << true
            << entry(2, hexBytes("0202")) + entry(5, hexBytes("0205"));
        // The second value has a different type tag from the first, so the later entry must
        // replace both type and content and leave one entry.
        QTest::newRow("repeated key, last wins")
            << entry(7, hexBytes("0201")) + entry(7, hexBytes("1A 01000000 61")) << true
            << entry(7, hexBytes("1A 01000000 61"));
        // Keys are ordered as signed numbers: -1, 0, 1. Compared as unsigned, -1 would be 65535
        // and come last.
        QTest::newRow("negative keys first")
            << entry(1, hexBytes("0201")) + entry(-1, hexBytes("0202")) + entry(0, hexBytes("0203")) << true
            << entry(-1, hexBytes("0202")) + entry(0, hexBytes("0203")) + entry(1, hexBytes("0201"));
        // Three elements: a whole entry, then key 2 with no value behind it.
        QTest::newRow("odd element count") << entry(1, hexBytes("0201")) + hexBytes("04 0200") << false << QByteArray();
        QTest::newRow("key as Int32") << hexBytes("06 01000000 18 02000000 0101") << false << QByteArray();
        QTest::newRow("value not a ByteArray") << hexBytes("04 0100 0101") << false << QByteArray();
        // The wrapped bytes hold two complete elements, while a value must be exactly one; the
        // next row has none.
        QTest::newRow("value of two elements") << entry(1, hexBytes("0101 0101")) << false << QByteArray();
        QTest::newRow("value of no element") << entry(1, QByteArray()) << false << QByteArray();
        // Tag 06 is followed by four bytes in the Int32 row above, but here only one is left.
        QTest::newRow("value that does not parse") << entry(1, hexBytes("0601")) << false << QByteArray();
        QTest::newRow("not an ArgList") << hexBytes("04 01") << false << QByteArray();
        // The first entry is good, so this row shows that a late failure must not leave a
        // half-filled map behind.
        QTest::newRow("bad entry after good ones")
            << entry(1, hexBytes("0201")) + entry(2, hexBytes("0101 0101")) << false << QByteArray();
    }
    void parse()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, accepted);
        QFETCH(QByteArray, written);
        ArgMap map;
        // No row uses key 99, so what becomes of it tells whether the old content was kept or
        // replaced.
        map.insert(99, QStringLiteral("before"));
        const ArgMap before = map;
        QCOMPARE(ArgMap::fromByteArray(bytes, &map), accepted);
        if (accepted) {
            QCOMPARE(map.toByteArray().toHex(' '), written.toHex(' '));
            QCOMPARE(map.value(99, QString()), QString()); // the whole content was replaced
        } else {
            QCOMPARE(map, before);
        }
    }

    void roundTripOfEveryValueType()
    {
        ArgMap map;
        map.insert(1, true);
        map.insert(2, qint8(-8));
        map.insert(3, qint32(-32));
        map.insert(4, qint64(1) << 40);
        map.insert(5, QList<qint64>{1, -1});
        // The length is given because the first byte is NUL and would otherwise end the text at
        // once.
        map.insert(6, QByteArray("\x00\xff", 2));
        map.insert(7, QStringLiteral("\u00e9t\u00e9"));
        map.insert(-8, QStringList{QStringLiteral("a"), QStringLiteral("b")});
        ArgMap parsed;
        QVERIFY(ArgMap::fromByteArray(map.toByteArray(), &parsed));
        QCOMPARE(parsed, map);
        QCOMPARE(parsed.value(1, false), true);
        QCOMPARE(parsed.value(2, qint8(0)), qint8(-8));
        QCOMPARE(parsed.value(3, qint32(0)), qint32(-32));
        QCOMPARE(parsed.value(4, qint64(0)), qint64(1) << 40);
        // The extra parentheses keep the comma inside the braces from splitting the macro
        // arguments; lists of one element do without them.
        QCOMPARE(parsed.value(5, QList<qint64>{}), (QList<qint64>{1, -1}));
        QCOMPARE(parsed.value(6, QByteArray()), QByteArray("\x00\xff", 2));
        QCOMPARE(parsed.value(7, QString()), QStringLiteral("\u00e9t\u00e9"));
        QCOMPARE(parsed.value(-8, QStringList{}), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    }

    // A lookup must ask for the stored type. The qint32 5 is not widened for a qint64 request, nor
    // is a bool given out as qint8: both count as not found, so the default comes back and a
    // target behind a pointer keeps its old value, here 42.
    void lookupIsExactTag()
    {
        ArgMap map;
        map.insert(1, qint32(5));
        map.insert(2, true);
        QCOMPARE(map.value(1, qint64(-1)), qint64(-1));
        QCOMPARE(map.value(1, qint32(-1)), qint32(5));
        QCOMPARE(map.value(2, qint8(-1)), qint8(-1));
        QCOMPARE(map.value(3, qint32(-1)), qint32(-1));
        qint64 out = 42;
        QVERIFY(!map.value(1, &out));
        QCOMPARE(out, qint64(42));
        qint32 found = 0;
        QVERIFY(map.value(1, &found));
        QCOMPARE(found, 5);
    }

    void defaultConstructedGivesDefaults()
    {
        const ArgMap map;
        QCOMPARE(map.value(0, true), true);
        QCOMPARE(map.value(-1, qint8(3)), qint8(3));
        QCOMPARE(map.value(1, QStringLiteral("d")), QStringLiteral("d"));
        QCOMPARE(map.value(32767, QList<qint64>{9}), QList<qint64>{9});
        QByteArray out("kept");
        QVERIFY(!map.value(1, &out));
        QCOMPARE(out, QByteArray("kept"));
    }

    void insertReplacesAnyType()
    {
        ArgMap map;
        map.insert(4, true);
        map.insert(4, QStringLiteral("now text"));
        QCOMPARE(map.value(4, false), false);
        QCOMPARE(map.value(4, QString()), QStringLiteral("now text"));
        // The bytes hold a single entry for key 4, so the replaced bool leaves nothing behind in
        // the written form.
        QCOMPARE(map.toByteArray(), entry(4, hexBytes("1A 08000000") + "now text"));
    }

    void copiesShareUntilWritten()
    {
        ArgMap map;
        map.insert(1, qint32(1));
        const ArgMap copy = map;
        // Writing after the copy was taken must detach the map first, or the copy would read 2 as
        // well.
        map.insert(1, qint32(2));
        QCOMPARE(copy.value(1, qint32(0)), 1);
        QCOMPARE(map.value(1, qint32(0)), 2);
    }
};

KORVEL_TEST_CLASS(tst_ArgMap)
#include "tst_argmap.moc"
