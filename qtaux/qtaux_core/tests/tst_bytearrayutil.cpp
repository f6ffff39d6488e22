/*
 * Checks the helpers in ByteArrayUtil that append numbers and bytes to a buffer, and its strict
 * hex decoder. The append rows are computed while the table is filled, so appends() only compares.
 * The decoder returns a success flag and changes its output only when the whole input is valid.
 */
#include <test_support/TestMain.h>

#include <qtaux_core/prime/ByteArrayUtil.h>

#include <QTest>

class tst_ByteArrayUtil : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void appends_data()
    {
        QTest::addColumn<QByteArray>("actual");
        QTest::addColumn<QByteArray>("expected");
        // The buffer starts as "ab", so a helper that overwrote the content or wrote at the front
        // would be noticed. The finished bytes go into the table in place of the function.
        auto built = [](auto&& fill) {
            QByteArray buffer("ab");
            fill(buffer);
            return buffer;
        };
        QTest::newRow("int8") << built([](QByteArray& b) { ByteArrayUtil::appendInt8(b, -2); }) << QByteArray("ab\xfe", 3);
        QTest::newRow("int16 little-endian") << built([](QByteArray& b) { ByteArrayUtil::appendInt16(b, 0x1234); })
                                             << QByteArray("ab\x34\x12", 4);
        QTest::newRow("int16 negative") << built([](QByteArray& b) { ByteArrayUtil::appendInt16(b, -2); })
                                        << QByteArray("ab\xfe\xff", 4);
        // Explicit sizes are needed where the expected bytes contain NUL: two bytes of "ab" and
        // eight of the number make 10.
        QTest::newRow("int64 one") << built([](QByteArray& b) { ByteArrayUtil::appendInt64(b, 1); })
                                   << QByteArray("ab\x01\0\0\0\0\0\0\0", 10);
        // Eight different bytes show the full order, lowest first; a swap of any two would change
        // the result.
        QTest::newRow("int64 pattern")
            << built([](QByteArray& b) { ByteArrayUtil::appendInt64(b, 0x0102030405060708LL); })
            << QByteArray("ab\x08\x07\x06\x05\x04\x03\x02\x01", 10);
        // The minimum has just its top bit set, so seven zero bytes come first and 0x80 last.
        QTest::newRow("int64 minimum")
            << built([](QByteArray& b) { ByteArrayUtil::appendInt64(b, std::numeric_limits<qint64>::min()); })
            << QByteArray("ab\0\0\0\0\0\0\0\x80", 10);
        QTest::newRow("bytes as they are")
            << built([](QByteArray& b) { ByteArrayUtil::appendByteArray(b, QByteArray("\0x\xff", 3)); })
            << QByteArray("ab\0x\xff", 5);
        // Appending nothing leaves the buffer as it was.
        QTest::newRow("empty bytes") << built([](QByteArray& b) { ByteArrayUtil::appendByteArray(b, {}); }) << QByteArray("ab");
    }
    void appends()
    {
        QFETCH(QByteArray, actual);
        QFETCH(QByteArray, expected);
        QCOMPARE(actual, expected);
    }

    void fromHex_data()
    {
        QTest::addColumn<QByteArray>("hex");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("bytes");

        QTest::newRow("mixed case") << QByteArray("0a1B") << true << QByteArray("\x0a\x1b");
        QTest::newRow("empty") << QByteArray() << true << QByteArray();
        QTest::newRow("all digits")
            << QByteArray("0123456789abcdefABCDEF") << true << QByteArray("\x01\x23\x45\x67\x89\xab\xcd\xef\xab\xcd\xef");
        QTest::newRow("zero byte") << QByteArray("00ff") << true << QByteArray("\0\xff", 2);
        // QByteArray::fromHex would accept this and the bad inputs below, since it skips what is
        // not a hex digit. This decoder has to refuse them.
        QTest::newRow("odd length") << QByteArray("abc") << false << QByteArray();
        QTest::newRow("not hex") << QByteArray("zz") << false << QByteArray();
        // Two good pairs come first, so the decoder may not write them out before it has seen the
        // bad one.
        QTest::newRow("bad pair after good ones") << QByteArray("00112g") << false << QByteArray();
        QTest::newRow("blank inside") << QByteArray("0 a1") << false << QByteArray();
        // A sign or a 0x prefix is fine for many number parsers, so both are tested as something
        // that is not a digit pair.
        QTest::newRow("sign") << QByteArray("+1") << false << QByteArray();
        QTest::newRow("prefix") << QByteArray("0x10") << false << QByteArray();
        // The length is even, so it is the NUL itself that must be refused.
        QTest::newRow("NUL byte") << QByteArray("a\0", 2) << false << QByteArray();
        QTest::newRow("non-ASCII") << QByteArray("\xc3\xa4") << false << QByteArray();
    }
    void fromHex()
    {
        QFETCH(QByteArray, hex);
        QFETCH(bool, ok);
        QFETCH(QByteArray, bytes);
        const QByteArray untouched("keep");
        QByteArray out = untouched;
        // ignoreMessage also fails the test if the message never comes, so each refusal must be
        // logged with its length, for example 3 for "abc".
        if (!ok) {
            // The input may be a session id: only its length reaches the log.
            QTest::ignoreMessage(QtCriticalMsg, "Wrong hexEncoded arg: length " + QByteArray::number(hex.size()));
        }
        QCOMPARE(ByteArrayUtil::fromHex(hex, &out), ok);
        // On failure "keep" must survive; on success it is replaced, even by nothing when the
        // input is empty.
        QCOMPARE(out, ok ? bytes : untouched);
    }

    void fromHexRoundTrip()
    {
        QByteArray all;
        // Covers all 256 byte values, first with lower-case and then with upper-case digits.
        for (int i = 0; i < 256; ++i)
            all.append(char(i));
        QByteArray out;
        QVERIFY(ByteArrayUtil::fromHex(all.toHex(), &out));
        QCOMPARE(out, all);
        QVERIFY(ByteArrayUtil::fromHex(all.toHex().toUpper(), &out));
        QCOMPARE(out, all);
    }
};

KORVEL_TEST_CLASS(tst_ByteArrayUtil)
#include "tst_bytearrayutil.moc"
