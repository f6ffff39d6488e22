/*
 * Checks ArgList, a byte string of tagged elements with an index of element offsets: its byte
 * layout, parsing, typed reads, removal, debug text and sharing of bytes. The small helpers hex(),
 * le32() and element() spell out bytes by hand, so the layout is tested against something other
 * than ArgList's own writer, while richList() and checkRoundTrip() go through append, toByteArray,
 * fromByteArray and read. A function ending in _data supplies rows, and QTest runs the function of
 * the same name once for each. Every test builds its own lists, so none depends on another having
 * run.
 */
#include <test_support/TestMain.h>

#include <qtaux_core/serialization/ArgList.h>

#include <QTest>
#include <QtEndian>

#include <cmath>
#include <limits>

namespace
{
// fromHex skips characters that are not hex digits, so the spaces in the literals only group the
// bytes: "06 07000000" gives five bytes.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Least significant byte first on any host, so le32(-5) is FB FF FF FF. The buffer can start
// uninitialised because all four bytes are overwritten.
QByteArray le32(qint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}

// Adds nothing but the tag. A type with a length or count needs that header at the front of the
// payload: element(0x16, le32(0)) is 16 00000000, an empty nested list.
QByteArray element(quint8 tag, const QByteArray& payload)
{
    return char(tag) + payload;
}

// One list holding every appendable type, with the byte offset where each element ends.
ArgList richList(QList<qint64>* ends = nullptr)
{
    ArgList nested;
    nested.append(true);
    nested.append(QStringLiteral("inner"));
    ArgList list;
    // Records the total size after an append, which is the offset just behind the newest element.
    // The first two elements take two bytes each, so the list of ends starts 2, 4.
    const auto mark = [&] {
        if (ends)
            ends->append(list.toByteArray().size());
    };
    // The comma operator completes the append before mark() measures. Other tests rely on this
    // order and number: 15 elements, with the byte array at index 11. A new element belongs at the
    // end, together with an update of those counts.
    list.append(true), mark();
    list.append(qint8(-3)), mark();
    list.append(qint16(-300)), mark();
    list.append(quint16(60000)), mark();
    list.append(qint32(-70000)), mark();
    list.append(quint32(4000000000u)), mark();
    list.append(qint64(-5000000000LL)), mark();
    list.append(2.5), mark();
    list.append(QList<qint16>{1, -1}), mark();
    list.append(QList<qint64>{7, -7, 1LL << 40}), mark();
    list.append(nested), mark();
    list.append(QByteArray("\x00\x01\xff", 3)), mark();
    list.append(QStringLiteral("h\u00e9llo")), mark();
    list.append(QStringList{QStringLiteral("a"), QString(), QStringLiteral("\u4e2d")}), mark();
    list.append(QSize(640, 480)), mark();
    return list;
}

// A list nested `depth` levels deep around an empty innermost list, as raw bytes.
QByteArray nestedBytes(int depth)
{
    QByteArray bytes;
    bytes.reserve(5 * depth);
    // Each level is a five-byte header whose length covers all the levels inside it. For depth 3
    // the lengths are 10, 5 and 0. Writing them directly permits depths that append could not
    // conveniently build.
    for (int level = 0; level < depth; ++level)
        bytes += element(0x16, le32(5 * (depth - level - 1)));
    return bytes;
}

// Sends one value through append, serialisation, parsing and read. A failing QVERIFY or QCOMPARE
// returns from this helper only, so the calling test goes on to its next value although the
// failure is recorded.
template <typename T>
void checkRoundTrip(const T& value)
{
    ArgList list;
    list.append(qint8(1)); // a neighbour, so offsets other than 0 are exercised
    list.append(value);
    list.append(qint8(2));
    ArgList parsed;
    QVERIFY(ArgList::fromByteArray(list.toByteArray(), &parsed));
    QCOMPARE(parsed, list);
    QCOMPARE(parsed.count(), 3);
    T readBack{};
    QVERIFY(parsed.read(1, &readBack));
    QCOMPARE(readBack, value);
    // The element behind the value reads correctly only if the parser found the exact end of the
    // value.
    qint8 last = 0;
    QVERIFY(parsed.read(2, &last));
    QCOMPARE(last, qint8(2));
}
}

// Readable failure messages for QCOMPARE.
char* toString(const ArgList& list)
{
    // QTest releases the text with delete[], which matches qstrdup. The function stands outside
    // the anonymous namespace so that lookup by argument type finds it from inside QTest.
    return qstrdup(qPrintable(list.toString()));
}

// QTest finds the private slots through the meta-object and runs them in order of declaration. The
// names and types given to QFETCH must match the addColumn calls in the matching _data function.
class tst_ArgList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void byteForms_data()
    {
        QTest::addColumn<ArgList>("list");
        QTest::addColumn<QByteArray>("bytes");
        ArgList intAndText;
        intAndText.append(qint32(7));
        intAndText.append(QStringLiteral("abc"));
        // Tag 06 is followed by 7 in four bytes, then tag 1A by the text length 3 and the three
        // bytes of "abc".
        QTest::newRow("Int32 and String") << intAndText << hex("06 07000000 1A 03000000 616263");
        ArgList inner;
        inner.append(true);
        ArgList outer;
        outer.append(inner);
        // The length 2 counts the bytes of the inner list, not its elements: 01 01 is a single
        // Bool.
        QTest::newRow("nested list") << outer << hex("16 02000000 0101");
        ArgList shorts;
        shorts.append(QList<qint16>{1, -1});
        // For number lists the header counts items instead of bytes: 2 items, here four payload
        // bytes.
        QTest::newRow("Int16List") << shorts << hex("0E 02000000 0100 FFFF");
        ArgList scalars;
        scalars.append(false);
        scalars.append(qint8(-1));
        scalars.append(quint16(0x1234));
        scalars.append(quint32(0x89abcdef));
        scalars.append(qint64(-2));
        scalars.append(1.0);
        // Scalars have no header; the tag alone fixes the width. 0x1234 is stored as 34 12, and -2
        // in 64 bits as FE followed by seven FF bytes.
        QTest::newRow("scalars") << scalars
                                 << hex("0100 02FF 053412 07EFCDAB89 08FEFFFFFFFFFFFFFF 0B000000000000F03F");
        ArgList containers;
        containers.append(QStringList{QStringLiteral("a"), QStringLiteral("bc")});
        containers.append(QSize(2, -1));
        containers.append(QByteArray());
        containers.append(QList<qint64>{});
        // Each text of a string list has a length of its own after the common count. An empty byte
        // array or number list still writes its four-byte header of zeros.
        QTest::newRow("containers") << containers
                                    << hex("1B 02000000 01000000 61 02000000 6263 1E 02000000 FFFFFFFF"
                                           " 18 00000000 12 00000000");
    }
    void byteForms()
    {
        QFETCH(ArgList, list);
        QFETCH(QByteArray, bytes);
        // Compared as spaced hex so that a failure shows the differing bytes in readable form.
        QCOMPARE(list.toByteArray().toHex(' '), bytes.toHex(' '));
        ArgList parsed;
        QVERIFY(ArgList::fromByteArray(bytes, &parsed));
        QCOMPARE(parsed, list); // same bytes and the same element offsets
    }

    void indexOfTheExample()
    {
        ArgList list;
        QVERIFY(ArgList::fromByteArray(hex("06 07000000 1A 03000000 616263"), &list));
        QCOMPARE(list.count(), 2);
        // The Int32 takes five bytes, so the String's offset must drop from 5 to 0; otherwise the
        // read below would start in the wrong place.
        QVERIFY(list.removeAt(0));
        QCOMPARE(list.toByteArray(), hex("1A 03000000 616263")); // element 1 began at 5
        QString text;
        QVERIFY(list.read(0, &text));
        QCOMPARE(text, QStringLiteral("abc"));
    }

    // Uses the ends of each integer range, empty containers and values with a negative part, where
    // a wrong width or sign would show.
    void roundTripOfEveryAppendableType()
    {
        checkRoundTrip(true);
        checkRoundTrip(false);
        checkRoundTrip(std::numeric_limits<qint8>::min());
        checkRoundTrip(std::numeric_limits<qint16>::min());
        checkRoundTrip(std::numeric_limits<quint16>::max());
        checkRoundTrip(std::numeric_limits<qint32>::min());
        checkRoundTrip(std::numeric_limits<quint32>::max());
        checkRoundTrip(std::numeric_limits<qint64>::min());
        checkRoundTrip(std::numeric_limits<qint64>::max());
        checkRoundTrip(-0.1);
        checkRoundTrip(std::numeric_limits<double>::infinity());
        checkRoundTrip(QList<qint16>{});
        checkRoundTrip(QList<qint16>{1, -2, std::numeric_limits<qint16>::min()});
        checkRoundTrip(QList<qint64>{});
        checkRoundTrip(QList<qint64>{std::numeric_limits<qint64>::min(), 0, 42});
        checkRoundTrip(QByteArray());
        checkRoundTrip(QByteArray(1000, '\xAB'));
        // A null QString compares equal to an empty one, so this proves the content, not that
        // nullness survives the trip.
        checkRoundTrip(QString());
        // The last character lies outside the 16-bit range and takes two QChars, so a length
        // counted in characters would be wrong.
        checkRoundTrip(QStringLiteral("Gr\u00fc\u00dfe \U0001F600"));
        checkRoundTrip(QStringList{});
        checkRoundTrip(QStringList{QString(), QStringLiteral("x"), QStringLiteral("\u00e4\u00f6")});
        checkRoundTrip(QSize(-1, -1));
        checkRoundTrip(QSize(1920, 1080));
        // Here the whole rich list is itself one element, so its inner offsets have to come out
        // right when it is read back.
        ArgList nested = richList();
        checkRoundTrip(nested);
        checkRoundTrip(ArgList());
    }

    void richListParsesToTheSameElements()
    {
        const ArgList list = richList();
        ArgList parsed;
        QVERIFY(ArgList::fromByteArray(list.toByteArray(), &parsed));
        QCOMPARE(parsed, list);
        QCOMPARE(parsed.count(), 15);
        QCOMPARE(parsed.toString(), list.toString());
    }

    // Rejected rows leave the text column empty since only accepted rows are compared with it.
    // Accepted rows must also give back exactly the bytes that went in.
    void parse_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("text");

        QTest::newRow("empty") << QByteArray() << true << "ArgList[]";
        QTest::newRow("Int32 with two payload bytes") << hex("06 0700") << false << "";
        QTest::newRow("lone length header") << hex("1A 0300") << false << "";
        QTest::newRow("String one past the end") << hex("1A 04000000 616263") << false << "";
        QTest::newRow("String ending at the end") << hex("1A 03000000 616263") << true << "ArgList[String[abc]]";
        QTest::newRow("StringList count 0") << hex("1B 00000000") << true << "ArgList[StringList[]]";
        // A negative count means no texts, so the element ends right behind its header and 01 01
        // is parsed as the next element.
        QTest::newRow("StringList count -1") << hex("1B FFFFFFFF 0101") << true << "ArgList[StringList[], Bool:true]";
        QTest::newRow("StringList text header past the end") << hex("1B 01000000 0100") << false << "";
        QTest::newRow("StringList text past the end") << hex("1B 01000000 02000000 61") << false << "";
        // FCFFFFFF is -4, which would step back exactly over the four-byte header just read and
        // land on the same text again.
        QTest::newRow("StringList negative text length") << hex("1B 02000000 FCFFFFFF 00000000") << false << "";
        // The count claims 2147483647 texts, but the bytes hold only the header of one empty text,
        // so the parse must fail at the second.
        QTest::newRow("StringList huge count, short bytes") << hex("1B FFFFFF7F 00000000") << false << "";

        // Parse-only types: accepted and shown, no read exists for them.
        QTest::newRow("UInt8") << hex("03FF") << true << "ArgList[UInt8:255]";
        QTest::newRow("UInt64") << hex("09FFFFFFFFFFFFFFFF") << true << "ArgList[UInt64:18446744073709551615]";
        QTest::newRow("Float") << hex("0A 0000C03F") << true << "ArgList[Float:1.5]";
        QTest::newRow("Point") << hex("1C 01000000 FEFFFFFF") << true << "ArgList[Point[1, -2]]";
        QTest::newRow("Rect") << hex("22 01000000 02000000 03000000 04000000") << true << "ArgList[Rect[1, 2, 3x4]]";
        QTest::newRow("Int8List") << hex("0C 02000000 FF01") << true << "ArgList[Int8List(2)[-1, 1]]";
        QTest::newRow("UInt8List") << hex("0D 01000000 FF") << true << "ArgList[UInt8List(1)[255]]";
        QTest::newRow("UInt16List") << hex("0F 01000000 FFFF") << true << "ArgList[UInt16List(1)[65535]]";
        QTest::newRow("Point cut short") << hex("1C 01000000 FEFF") << false << "";
        QTest::newRow("Rect cut short") << hex("22 01000000 02000000 03000000 0400") << false << "";

        // Rejected tags fail the whole parse, even behind good elements.
        for (const int tag : {0, 23, 25, 29, 31, 32, 33, 35, 36, 0x7F, 0x80, 0xFF}) {
            // The good Bool in front shows that one bad tag discards everything. The 16 zero bytes
            // behind the tag leave payload available, so the row is not merely a truncated
            // element.
            QTest::addRow("tag %d rejected", tag) << (hex("0101") + char(tag) + QByteArray(16, '\0')) << false << "";
        }

        // Negative lengths never step back or loop: the element is refused.
        for (const int tag : {12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 24, 26}) {
            QTest::addRow("tag %d length -1", tag) << element(tag, le32(-1)) + QByteArray(8, '\0') << false << "";
            // Tag and length take five bytes together, so for a length counted in bytes -5 would
            // lead back to the element's own tag and could repeat forever.
            QTest::addRow("tag %d length -5 (back to its start)", tag) << element(tag, le32(-5)) << false << "";
            QTest::addRow("tag %d length min", tag) << element(tag, le32(std::numeric_limits<qint32>::min())) << false << "";
        }
        // 2147483647 items of 8 bytes need 17179869176 bytes. Computed in 32 bits the product
        // would wrap to -8, so the size check needs a wider type.
        QTest::newRow("Int64List count max") << element(18, le32(std::numeric_limits<qint32>::max())) << false << "";
        QTest::newRow("ByteArray length max") << element(24, le32(std::numeric_limits<qint32>::max())) << false << "";

        // A nested list is checked at once and walked in full.
        QTest::newRow("nested past the end") << hex("16 03000000 0101") << false << "";
        QTest::newRow("nested with a bad element") << hex("16 02000000 1D00") << false << "";
        // The nested list holds only two bytes, tag 06 and one of its four payload bytes. The
        // zeros behind belong to the outer list and cannot complete the Int32.
        QTest::newRow("nested cut inside an element") << hex("16 02000000 0600 00000000") << false << "";
        QTest::newRow("nested empty") << hex("16 00000000") << true << "ArgList[ArgList[]]";
        QTest::newRow("nested then more") << hex("16 02000000 0101 0200") << true
                                          << "ArgList[ArgList[Bool:true], Int8:0]";
    }
    void parse()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, accepted);
        QFETCH(QString, text);
        ArgList list;
        // Prior content shows both outcomes: a successful parse replaces it rather than adding to
        // it, and a failed one leaves it as it was.
        list.append(QStringLiteral("before"));
        const ArgList before = list;
        QCOMPARE(ArgList::fromByteArray(bytes, &list), accepted);
        if (accepted) {
            QCOMPARE(list.toString(), text);
            QCOMPARE(list.toByteArray(), bytes);
        } else {
            QCOMPARE(list, before); // all or nothing
        }
    }

    // Cuts the rich list at every length short of the full one. Only a cut at an element's end may
    // parse, and then with exactly the elements before it.
    void truncationAtEveryPosition()
    {
        QList<qint64> ends;
        const QByteArray bytes = richList(&ends).toByteArray();
        for (qint64 size = 0; size < bytes.size(); ++size) {
            // Raw data: a cut is not followed by the terminator, so any read past the end shows up under ASan.
            const QByteArray cut = QByteArray::fromRawData(bytes.constData(), size);
            ArgList list;
            // indexOf gives -1 for a cut inside an element, so whole becomes 0. A cut at 4, the
            // end of the second element, gives 1 + 1 = 2. Size 0 is a valid empty list and is
            // handled apart.
            const qint64 whole = size == 0 ? 0 : ends.indexOf(size) + 1;
            const bool onBoundary = size == 0 || whole > 0;
            QVERIFY2(ArgList::fromByteArray(cut, &list) == onBoundary, qPrintable(QString::number(size)));
            // The list is new in each pass and a refused parse leaves it alone, hence the count 0.
            QCOMPARE(list.count(), onBoundary ? whole : 0);
        }
    }

    void nestingDepth_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("at the limit") << ArgList::kMaxNestingDepth << true;
        QTest::newRow("one past the limit") << ArgList::kMaxNestingDepth + 1 << false;
        // One million bytes of nested headers. A walk that recursed without a limit could run out
        // of stack here.
        QTest::newRow("far past the limit") << 200000 << false;
    }
    void nestingDepth()
    {
        QFETCH(int, depth);
        QFETCH(bool, accepted);
        ArgList list;
        QCOMPARE(ArgList::fromByteArray(nestedBytes(depth), &list), accepted);
        if (accepted) {
            QCOMPARE(list.count(), 1);
            ArgList inner;
            QVERIFY(list.read(0, &inner));
            // Reading removes one level: at depth 1 the inner list is empty, and deeper it holds
            // the next list as its one element.
            QCOMPARE(inner.count(), depth > 1 ? 1 : 0);
        }
    }

    void nestingBuiltByAppend()
    {
        ArgList list;
        for (int level = 0; level < ArgList::kMaxNestingDepth; ++level) {
            // A new outer list for each level leaves the previous one as its only element. One
            // pass gives 16 00000000, the same as nestedBytes(1).
            ArgList outer;
            outer.append(list);
            list = outer;
        }
        QCOMPARE(list.toByteArray(), nestedBytes(ArgList::kMaxNestingDepth));
        ArgList parsed;
        QVERIFY(ArgList::fromByteArray(list.toByteArray(), &parsed));
    }

    void readFailsAndLeavesTarget_data()
    {
        QTest::addColumn<qint64>("index");
        // The list: Int16 5, UInt16 6, Bool true, Int32 7
        QTest::newRow("index -1") << qint64(-1);
        QTest::newRow("index count") << qint64(4);
        // Adding 1 to this index would overflow, so the range check has to compare the index
        // itself with the count.
        QTest::newRow("far index") << std::numeric_limits<qint64>::max();
    }
    void readFailsAndLeavesTarget()
    {
        QFETCH(qint64, index);
        ArgList list;
        list.append(qint16(5));
        list.append(quint16(6));
        list.append(true);
        list.append(qint32(7));
        qint32 value = 99;
        // The valid indexes are 0 to 3. A caller may preset a default, since a failed read does
        // not touch the target.
        QVERIFY(!list.read(index, &value));
        QCOMPARE(value, 99);
        QString text = QStringLiteral("kept");
        QVERIFY(!list.read(index, &text));
        QCOMPARE(text, QStringLiteral("kept"));
    }

    // A read succeeds only for the stored type, even where the value would fit. Int32 7 is refused
    // as qint64, and a list of 16-bit numbers is not widened item by item.
    void readIsExactTag()
    {
        ArgList list;
        list.append(qint16(5));
        list.append(quint16(6));
        list.append(true);
        list.append(qint32(7));
        list.append(QList<qint16>{1});
        list.append(QByteArray("b"));
        list.append(QStringLiteral("s"));
        qint32 asInt32 = 99;
        QVERIFY(!list.read(0, &asInt32)); // Int16 is not widened
        qint16 asInt16 = 99;
        QVERIFY(!list.read(1, &asInt16)); // UInt16 is not signed
        qint8 asInt8 = 99;
        QVERIFY(!list.read(2, &asInt8)); // Bool is not Int8
        qint64 asInt64 = 99;
        QVERIFY(!list.read(3, &asInt64));
        QList<qint64> asLongs{99};
        QVERIFY(!list.read(4, &asLongs));
        QString asText = QStringLiteral("kept");
        QVERIFY(!list.read(5, &asText)); // ByteArray is not String
        QByteArray asBytes("kept");
        QVERIFY(!list.read(6, &asBytes));
        ArgList asList;
        // A byte array and a nested list both carry a byte length, so only the tag tells them
        // apart.
        QVERIFY(!list.read(5, &asList));
        QCOMPARE(asInt32, 99);
        QCOMPARE(asInt16, qint16(99));
        QCOMPARE(asInt8, qint8(99));
        QCOMPARE(asInt64, qint64(99));
        QCOMPARE(asLongs, QList<qint64>{99});
        QCOMPARE(asText, QStringLiteral("kept"));
        QCOMPARE(asBytes, QByteArray("kept"));
        QCOMPARE(asList.count(), 0);
    }

    // These list types can be read but are built from raw bytes here. 0000C03F is the float 1.5
    // and 000080BF is -1, both with the low byte first.
    void readOfListsWithoutAppend()
    {
        ArgList list;
        QVERIFY(ArgList::fromByteArray(hex("10 02000000 01000000 FFFFFFFF"
                                           "11 01000000 FFFFFFFF"
                                           "13 01000000 FFFFFFFFFFFFFFFF"
                                           "14 02000000 0000C03F 000080BF"
                                           "15 01000000 000000000000F83F"),
                                       &list));
        // Starts with three items to show that a read replaces the old content instead of
        // appending to it.
        QList<qint32> ints{5, 5, 5};
        QVERIFY(list.read(0, &ints));
        QCOMPARE(ints, (QList<qint32>{1, -1}));
        QList<quint32> uints;
        QVERIFY(list.read(1, &uints));
        QCOMPARE(uints, QList<quint32>{0xFFFFFFFFu});
        QList<quint64> ulongs;
        QVERIFY(list.read(2, &ulongs));
        QCOMPARE(ulongs, QList<quint64>{std::numeric_limits<quint64>::max()});
        QList<float> floats;
        QVERIFY(list.read(3, &floats));
        QCOMPARE(floats, (QList<float>{1.5f, -1.0f}));
        QList<double> doubles;
        QVERIFY(list.read(4, &doubles));
        QCOMPARE(doubles, QList<double>{1.5});
    }

    void boolReadsAnyNonZeroAsTrue()
    {
        ArgList list;
        // Tag 01 with the payload byte 2, a value that append(true) does not write.
        QVERIFY(ArgList::fromByteArray(hex("0102"), &list));
        bool value = false;
        QVERIFY(list.read(0, &value));
        QVERIFY(value);
        QCOMPARE(list.toString(), QStringLiteral("ArgList[Bool:true]"));
    }

    void stringListWithNegativeCountReadsEmpty()
    {
        ArgList list;
        // The count is the smallest qint32, -2147483648. The read must succeed and clear the old
        // text, not fail and keep it.
        QVERIFY(ArgList::fromByteArray(hex("1B 00000080"), &list));
        QStringList texts{QStringLiteral("old")};
        QVERIFY(list.read(0, &texts));
        QVERIFY(texts.isEmpty());
    }

    void debugText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QByteArray tenInts = element(0x10, le32(10));
        for (qint32 i = 1; i <= 10; ++i)
            tenInts += le32(i);
        // Number lists print their size, then the first three and last three items with ".."
        // between them once there are eight or more. The two rows for seven and eight items fix
        // that border.
        QTest::newRow("Int32List of ten") << tenInts << "ArgList[Int32List(10)[1, 2, 3 .. 8, 9, 10]]";
        QTest::newRow("Int16List of three") << hex("0E 03000000 0500 FFFF 0700") << "ArgList[Int16List(3)[5, -1, 7]]";
        QTest::newRow("empty Int64List") << hex("12 00000000") << "ArgList[Int64List(0)[]]";
        QTest::newRow("seven items") << hex("0C 07000000 01020304050607") << "ArgList[Int8List(7)[1, 2, 3, 4, 5, 6, 7]]";
        QTest::newRow("eight items") << hex("0C 08000000 0102030405060708")
                                     << "ArgList[Int8List(8)[1, 2, 3 .. 6, 7, 8]]";
        QTest::newRow("mixed") << hex("06 FBFFFFFF 1A 05000000 68656C6C6F 1E 80020000 E0010000")
                               << "ArgList[Int32:-5, String[hello], Size[640, 480]]";
        // Bytes are shown as signed numbers, so 80 appears as -128 and FF as -1.
        QTest::newRow("ByteArray signed") << hex("18 03000000 7F80FF") << "ArgList[ByteArray(3)[127, -128, -1]]";
        QTest::newRow("ByteArray long") << hex("18 09000000 010203040506070809")
                                        << "ArgList[ByteArray(9)[1, 2, 3 .. 7, 8, 9]]";
        QTest::newRow("empty ByteArray") << hex("18 00000000") << "ArgList[ByteArray(0)[]]";
        // The second text is empty, which leaves nothing after the comma and space.
        QTest::newRow("StringList") << hex("1B 02000000 01000000 61 00000000") << "ArgList[StringList[a, ]]";
        // The four bytes are a ] , and a quotation mark, printed as they are. The output is
        // therefore for people to read and cannot be split back into elements.
        QTest::newRow("String unquoted") << hex("1A 04000000 615D2C22") << "ArgList[String[a],\"]]";
        QTest::newRow("Double") << hex("0B 000000000000F83F 0B 000000000000F07F 0B 0000000000000000")
                                << "ArgList[Double:1.5, Double:inf, Double:0]";
        // Doubles show six significant digits: 123456 stays plain, while 1234567 becomes
        // 1.23457e+06. Small values change to an exponent below 0.0001.
        QTest::newRow("Double general form")
            << hex("0B 000000205FA0E241 0B 2D431CEBE2361A3F 0B F168E388B5F8E43E 0B 000000000024FE40 0B 0000000087D63241")
            << "ArgList[Double:2.5e+09, Double:0.0001, Double:1e-05, Double:123456, Double:1.23457e+06]";
        QTest::newRow("DoubleList") << hex("15 01000000 9A9999999999B93F") << "ArgList[DoubleList(1)[0.1]]";
        QTest::newRow("FloatList") << hex("14 01000000 0000C03F") << "ArgList[FloatList(1)[1.5]]";
        QTest::newRow("UInt32List") << hex("11 01000000 FFFFFFFF") << "ArgList[UInt32List(1)[4294967295]]";
        QTest::newRow("UInt64List") << hex("13 01000000 FFFFFFFFFFFFFFFF")
                                    << "ArgList[UInt64List(1)[18446744073709551615]]";
        QTest::newRow("scalars") << hex("0100 0280 04FFFF 05FFFF 07FFFFFFFF 08FFFFFFFFFFFFFFFF")
                                 << "ArgList[Bool:false, Int8:-128, Int16:-1, UInt16:65535, UInt32:4294967295, Int64:-1]";
        // The outer length 0C is 12: five bytes for the empty list and seven for the String "hi".
        QTest::newRow("nested") << hex("16 0C000000 16 00000000 1A 02000000 6869")
                                << "ArgList[ArgList[ArgList[], String[hi]]]";
    }
    void debugText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        ArgList list;
        QVERIFY(ArgList::fromByteArray(bytes, &list));
        QCOMPARE(list.toString(), text);
    }

    void emptyList()
    {
        ArgList list;
        QCOMPARE(list.count(), 0);
        QCOMPARE(list.toString(), QStringLiteral("ArgList[]"));
        QVERIFY(list.toByteArray().isEmpty());
        QVERIFY(!list.removeLast());
        QVERIFY(!list.removeAt(0));
        QCOMPARE(list, ArgList());
    }

    void removeAt_data()
    {
        QTest::addColumn<qint64>("index");
        QTest::addColumn<bool>("removed");
        QTest::addColumn<QByteArray>("remaining");
        // The list: Int8 1, String "abc", Int16 2
        QTest::newRow("middle") << qint64(1) << true << hex("0201 040200");
        QTest::newRow("first") << qint64(0) << true << hex("1A 03000000 616263 040200");
        QTest::newRow("last") << qint64(2) << true << hex("0201 1A 03000000 616263");
        QTest::newRow("-1") << qint64(-1) << false << hex("0201 1A 03000000 616263 040200");
        QTest::newRow("count") << qint64(3) << false << hex("0201 1A 03000000 616263 040200");
    }
    void removeAt()
    {
        QFETCH(qint64, index);
        QFETCH(bool, removed);
        QFETCH(QByteArray, remaining);
        ArgList list;
        list.append(qint8(1));
        list.append(QStringLiteral("abc"));
        list.append(qint16(2));
        // The copy shares its bytes with the list until removeAt writes, so it also checks that a
        // removal detaches first.
        const ArgList copy = list;
        QCOMPARE(list.removeAt(index), removed);
        QCOMPARE(list.toByteArray(), remaining);
        ArgList parsed;
        QVERIFY(ArgList::fromByteArray(remaining, &parsed));
        QCOMPARE(list, parsed); // offsets were lowered with the bytes
        QCOMPARE(copy.count(), 3); // the copy did not change with it
    }

    void removeMiddleThenReadTheRest()
    {
        ArgList list;
        list.append(qint32(10));
        list.append(QStringList{QStringLiteral("x")});
        list.append(QSize(3, 4));
        // The string list takes ten bytes, so the Size moves from offset 15 to 5. Both reads below
        // depend on that shift.
        QVERIFY(list.removeAt(1));
        QCOMPARE(list.count(), 2);
        qint32 first = 0;
        QSize size;
        QVERIFY(list.read(0, &first));
        QVERIFY(list.read(1, &size));
        QCOMPARE(first, 10);
        QCOMPARE(size, QSize(3, 4));
        QVERIFY(list.removeLast());
        QVERIFY(list.removeLast());
        QVERIFY(!list.removeLast());
        QCOMPARE(list, ArgList());
    }

    void appendToItself()
    {
        ArgList list;
        list.append(qint8(1));
        // The argument is the list being changed. The nested element must hold the two bytes from
        // before the call, not a list that grows while it is copied.
        list.append(list);
        QCOMPARE(list.toByteArray(), hex("0201 16 02000000 0201"));
    }

    void parseKeepsTheCallersBytes()
    {
        const QByteArray bytes = richList().toByteArray();
        ArgList list;
        QVERIFY(ArgList::fromByteArray(bytes, &list));
        // Equal pointers prove that parsing shares the caller's buffer instead of copying it.
        QCOMPARE(list.toByteArray().constData(), bytes.constData());
        QByteArray blob;
        QVERIFY(list.read(11, &blob));
        QCOMPARE(blob, QByteArray("\x00\x01\xff", 3));
        // The byte array read out also points into that same buffer, so reading a large one copies
        // no payload.
        QVERIFY(blob.constData() > bytes.constData() && blob.constData() < bytes.constData() + bytes.size());
        blob[0] = 'x'; // a write detaches from the list's bytes
        QVERIFY(list.read(11, &blob));
        QCOMPARE(blob, QByteArray("\x00\x01\xff", 3));
    }

    void copiesShareUntilWritten()
    {
        ArgList list = richList();
        const ArgList copy = list;
        // Copying a list copies no bytes; both objects point to one buffer until the append below
        // gives the written list its own.
        QCOMPARE(copy.toByteArray().constData(), list.toByteArray().constData());
        list.append(qint8(0));
        QCOMPARE(copy.count(), 15);
        QCOMPARE(copy, richList());
    }
};

// The class is declared in a .cpp file, so moc's output has to be included after it; without that
// its meta-object would be missing at link time.
KORVEL_TEST_CLASS(tst_ArgList)
#include "tst_arglist.moc"
