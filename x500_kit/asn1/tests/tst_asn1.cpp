/*
 * Checks the BER classes against literal octets, in both directions. Table-driven slots cover
 * appends, integer reads, lengths, identifiers and parsing, and the last two slots walk through
 * nested lists and broken content. Inputs that must be whole go through `parsed`, which aborts the
 * run otherwise, while failure cases call the reading functions directly. Many failure checks fill
 * the output beforehand, to show that a failed read leaves it alone.
 */
#include <asn1/Asn1ArgList.h>
#include <asn1/Asn1Identifier.h>
#include <asn1/Asn1Length.h>

#include <QTest>

#include <functional>

namespace
{
// fromHex skips characters that are not hex digits, so rows can put spaces between elements.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// QVERIFY returns without a value and so cannot be used in a function that returns one; qFatal
// stops the run instead.
Asn1ArgList parsed(const QByteArray& bytes)
{
    Asn1ArgList list;
    if (!Asn1ArgList::fromByteArray(bytes, &list))
        qFatal("test bytes do not parse");
    return list;
}
}

// Qt Test runs each slot once for every row that the slot of the same name ending in _data adds.
class tst_Asn1 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void appends_data()
    {
        // The rows wrap each lambda in std::function because a value must have exactly its
        // column's type, and a bare lambda has a type of its own.
        QTest::addColumn<std::function<void(Asn1ArgList&)>>("append");
        QTest::addColumn<QByteArray>("bytes");
        using A = Asn1ArgList&;
        QTest::newRow("integer 1") << std::function([](A l) { l.appendInteger(1); }) << hex("020101");
        QTest::newRow("integer 127") << std::function([](A l) { l.appendInteger(127); }) << hex("02017F");
        // 128 is 0x80, whose top bit would read as a sign, hence the zero octet in front and a
        // length of 2.
        QTest::newRow("integer 128") << std::function([](A l) { l.appendInteger(128); }) << hex("02020080");
        QTest::newRow("integer 256") << std::function([](A l) { l.appendInteger(256); }) << hex("02020100");
        // The same at the next boundary: 0x8000 needs a third octet to stay positive.
        QTest::newRow("integer 32768") << std::function([](A l) { l.appendInteger(32768); }) << hex("0203008000");
        QTest::newRow("integer 0 as four octets") << std::function([](A l) { l.appendInteger(0); }) << hex("020400000000");
        QTest::newRow("integer -1 as four octets") << std::function([](A l) { l.appendInteger(-1); }) << hex("0204FFFFFFFF");
        // The largest value fills four octets with the top bit clear, so no zero octet is added.
        QTest::newRow("integer max") << std::function([](A l) { l.appendInteger(0x7FFFFFFF); }) << hex("02047FFFFFFF");
        QTest::newRow("enumerated 2") << std::function([](A l) { l.appendEnumerated(2); }) << hex("0A0102");
        QTest::newRow("boolean true") << std::function([](A l) { l.appendBoolean(true); }) << hex("0101FF");
        QTest::newRow("boolean false") << std::function([](A l) { l.appendBoolean(false); }) << hex("010100");
        QTest::newRow("null") << std::function([](A l) { l.appendNull(); }) << hex("0500");
        QTest::newRow("empty octet string") << std::function([](A l) { l.appendOctetString(QByteArray()); }) << hex("0400");
        QTest::newRow("empty sequence") << std::function([](A l) { l.appendSequence(Asn1ArgList()); }) << hex("3000");
        QTest::newRow("set of null") << std::function([](A l) {
            Asn1ArgList inner;
            inner.appendNull();
            l.appendSet(inner);
        }) << hex("31020500");
        // Two characters of two UTF-8 octets each give a length of 4.
        QTest::newRow("context text counts UTF-8 octets") << std::function([](A l) {
            l.appendContextSpecific(0, QStringLiteral("\u00e9\u00e9"));
        }) << hex("8004C3A9C3A9");
        // 31 is the first tag number that takes a second octet: 0x80 | 0x1F is 9F, then 1F.
        QTest::newRow("context tag 31 primitive") << std::function([](A l) {
            l.appendContextSpecific(31, QString());
        }) << hex("9F1F00");
        // The constructed bit 0x20 turns 9F into BF.
        QTest::newRow("context tag 31 constructed") << std::function([](A l) {
            l.appendContextSpecific(31, Asn1ArgList());
        }) << hex("BF1F00");
        // A3 is class 2 (0x80), the constructed bit (0x20) and tag number 3; its content is the
        // three octets of the boolean.
        QTest::newRow("context constructed 3") << std::function([](A l) {
            Asn1ArgList inner;
            inner.appendBoolean(true);
            l.appendContextSpecific(3, inner);
        }) << hex("A3030101FF");
    }

    void appends()
    {
        QFETCH(std::function<void(Asn1ArgList&)>, append);
        QFETCH(QByteArray, bytes);
        Asn1ArgList list;
        append(list);
        // Compared as spaced hex so that a mismatch prints readable octets.
        QCOMPARE(list.toByteArray().toHex(' '), bytes.toHex(' '));
        QCOMPARE(list.count(), 1);
        // Every append keeps the offsets in step: the bytes parse back to the same one element.
        Asn1ArgList back;
        QVERIFY(Asn1ArgList::fromByteArray(list.toByteArray(), &back));
        QCOMPARE(back.count(), 1);
    }

    void longLengths_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<QByteArray>("start");
        // The largest size whose length fits in one octet.
        QTest::newRow("127") << 127 << hex("047F");
        QTest::newRow("200") << 200 << hex("0481C8");
        // 300 is 0x012C, so two octets follow the 82.
        QTest::newRow("300") << 300 << hex("0482012C");
        // 70000 is 0x11170 and would fit three octets, but the length class goes from two straight
        // to four.
        QTest::newRow("70000") << 70000 << hex("048400011170");
    }

    void longLengths()
    {
        QFETCH(int, size);
        QFETCH(QByteArray, start);
        Asn1ArgList list;
        list.appendOctetString(QByteArray(size, 'x'));
        QVERIFY(list.toByteArray().startsWith(start));
        // Header plus content and nothing more, which a check of the start alone would not show.
        QCOMPARE(list.toByteArray().size(), start.size() + size);
        QByteArray back;
        QVERIFY(parsed(list.toByteArray()).readOctetString(0, &back));
        QCOMPARE(back.size(), size);
    }

    void integerReads_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("value");
        // Two's complement with sign extension for 1 to 4 content octets.
        QTest::newRow("02 01 80 is -128") << hex("020180") << true << -128;
        QTest::newRow("02 01 7F") << hex("02017F") << true << 127;
        QTest::newRow("02 02 FF FF is -1") << hex("0202FFFF") << true << -1;
        QTest::newRow("02 02 00 80") << hex("02020080") << true << 128;
        QTest::newRow("02 03 01 00 00 is 65536") << hex("0203010000") << true << 65536;
        QTest::newRow("02 03 00 80 00 is 32768") << hex("0203008000") << true << 32768;
        QTest::newRow("02 04 FF FF FF FF is -1") << hex("0204FFFFFFFF") << true << -1;
        // The smallest qint32: its four octets replace the sign fill completely.
        QTest::newRow("02 04 80 00 00 00") << hex("020480000000") << true << int(0x80000000u);
        // An element with length 0 is whole, so it parses; it is readInteger that refuses it.
        QTest::newRow("no content") << hex("0200") << false << 0;
        // Refused for its octet count, although the value 1 would fit.
        QTest::newRow("five octets") << hex("02050000000001") << false << 0;
        // The content is a valid number, but identifier 0A is not 02.
        QTest::newRow("enumerated is not integer") << hex("0A0101") << false << 0;
    }

    void integerReads()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ok);
        QFETCH(int, value);
        const Asn1ArgList list = parsed(bytes);
        // A value that no row expects, so a failed read that wrote to its output would show.
        qint32 out = 4711;
        QCOMPARE(list.readInteger(0, &out), ok);
        QCOMPARE(out, ok ? value : 4711);
    }

    void ownEncodingReadsBack_data()
    {
        QTest::addColumn<int>("value");
        // Most values lie in pairs around the points where the encoding grows or gains a zero
        // octet, such as 127 and 128 or 8388607 and 8388608. The negative ones use the fixed
        // four-octet form.
        for (int value : {0, 1, -1, 127, 128, 255, 256, 32767, 32768, 65535, 65536, 8388607, 8388608, -128, -129,
                          -32768, 0x7FFFFFFF, int(0x80000000u)})
            QTest::addRow("%d", value) << value;
    }

    void ownEncodingReadsBack()
    {
        QFETCH(int, value);
        Asn1ArgList list;
        // Both kinds go into one list, so reading index 1 also depends on the second element's
        // offset.
        list.appendInteger(value);
        list.appendEnumerated(value);
        qint32 integer = 0;
        qint32 enumerated = 0;
        const Asn1ArgList back = parsed(list.toByteArray());
        QVERIFY(back.readInteger(0, &integer));
        QVERIFY(back.readEnumerated(1, &enumerated));
        QCOMPARE(integer, value);
        QCOMPARE(enumerated, value);
    }

    void lengthReads_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("isNull");
        QTest::addColumn<int>("octetCount");
        QTest::addColumn<uint>("value");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << QByteArray() << true << -1 << 0u << QString();
        QTest::newRow("short zero") << hex("00") << false << 0 << 0u << QString();
        QTest::newRow("short 127") << hex("7F") << false << 0 << 127u << QString();
        QTest::newRow("81") << hex("81C8") << false << 1 << 200u << QString();
        QTest::newRow("82") << hex("82012C") << false << 2 << 300u << QString();
        QTest::newRow("84") << hex("8400011170") << false << 4 << 70000u << QString();
        QTest::newRow("81 cut") << hex("81") << true << -1 << 0u << QString();
        // 84 announces four octets and two follow. The shortage is noticed before the form is
        // judged, so no message is expected.
        QTest::newRow("84 with two octets is silent") << hex("840001") << true << -1 << 0u << QString();
        // The message has two spaces because qCritical adds one after text that already ends in
        // one.
        QTest::newRow("indefinite 80") << hex("80") << true << -1 << 0u
                                       << QStringLiteral("Unsupported Length octets number:  0");
        // All three announced octets are there; with fewer the read would fail silently and the
        // expected message would be missing.
        QTest::newRow("83 with three octets") << hex("83000001") << true << -1 << 0u
                                              << QStringLiteral("Unsupported Length octets number:  3");
        QTest::newRow("85") << hex("850000000001") << true << -1 << 0u
                            << QStringLiteral("Unsupported Length octets number:  5");
    }

    void lengthReads()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, isNull);
        QFETCH(int, octetCount);
        QFETCH(uint, value);
        QFETCH(QString, message);
        // Must come before the call that logs. It also makes the test fail when the message does
        // not appear.
        if (!message.isEmpty())
            QTest::ignoreMessage(QtCriticalMsg, qPrintable(message));
        const Asn1Length length = Asn1Length::fromByteArray(bytes);
        QCOMPARE(length.isNull(), isNull);
        QCOMPARE(length.octetCount(), octetCount);
        QCOMPARE(length.value(), value);
        // A good length is taken off what follows it; a failed one takes nothing.
        QByteArray taken = isNull ? bytes : bytes + "rest";
        // takeFromByteArray reads the length afresh and logs again, and one ignoreMessage covers
        // one message only.
        if (!message.isEmpty())
            QTest::ignoreMessage(QtCriticalMsg, qPrintable(message));
        Asn1Length::takeFromByteArray(taken);
        QCOMPARE(taken, isNull ? bytes : QByteArray("rest"));
    }

    void lengthForms_data()
    {
        QTest::addColumn<uint>("size");
        QTest::addColumn<QByteArray>("octets");
        QTest::newRow("0") << 0u << hex("00");
        QTest::newRow("127") << 127u << hex("7F");
        // 128 no longer fits seven bits, so the long form starts here with one octet after 81.
        QTest::newRow("128") << 128u << hex("8180");
        QTest::newRow("255") << 255u << hex("81FF");
        QTest::newRow("256") << 256u << hex("820100");
        QTest::newRow("65535") << 65535u << hex("82FFFF");
        // No three-octet form: 65536 already takes four.
        QTest::newRow("65536") << 65536u << hex("8400010000");
    }

    void lengthForms()
    {
        QFETCH(uint, size);
        QFETCH(QByteArray, octets);
        QCOMPARE(Asn1Length(size).toByteArray().toHex(' '), octets.toHex(' '));
        // Reading the same octets back shows that both directions agree at each boundary.
        QCOMPARE(Asn1Length::fromByteArray(octets).value(), size);
    }

    void identifiers_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("isNull");
        QTest::addColumn<int>("tagClass");
        QTest::addColumn<int>("constructed");
        QTest::addColumn<int>("tagNumber");
        QTest::newRow("empty") << QByteArray() << true << -1 << -1 << 0;
        QTest::newRow("A0 context constructed 0") << hex("A0") << false << 2 << 1 << 0;
        QTest::newRow("30 sequence") << hex("30") << false << 0 << 1 << 16;
        // 0x61 is binary 01 1 00001: application class, constructed, tag number 1.
        QTest::newRow("61 bind response") << hex("61") << false << 1 << 1 << 1;
        QTest::newRow("9F 1F") << hex("9F1F") << false << 2 << 0 << 31;
        // 127 is the highest tag number that fits the seven bits of a single extra octet.
        QTest::newRow("BF 7F") << hex("BF7F") << false << 2 << 1 << 127;
        QTest::newRow("1F without second octet") << hex("1F") << true << -1 << -1 << 0;
        // The top bit of 81 says that another octet belongs to the number; this is refused even
        // though that octet is present.
        QTest::newRow("1F with a long tag number") << hex("1F8101") << true << -1 << -1 << 0;
    }

    void identifiers()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, isNull);
        QFETCH(int, tagClass);
        QFETCH(int, constructed);
        QFETCH(int, tagNumber);
        // A copy, because fromByteArray removes the octets it reads and `bytes` is still needed
        // for the comparisons.
        QByteArray input = bytes;
        const Asn1Identifier identifier = Asn1Identifier::fromByteArray(input);
        QCOMPARE(identifier.isNull(), isNull);
        QCOMPARE(identifier.tagClass(), tagClass);
        QCOMPARE(identifier.constructed(), constructed);
        QCOMPARE(identifier.tagNumber(), tagNumber);
        QCOMPARE(input, isNull ? bytes : QByteArray());
        // Only a successful read can be written back; the fields of a null identifier do not stand
        // for the input octets.
        if (!isNull)
            QCOMPARE(identifier.toByteArray(), bytes);
    }

    void identifierEquality()
    {
        QVERIFY(Asn1Identifier(0, 1, 16) == asn1_identifiers::sequence);
        QVERIFY(!(Asn1Identifier() == asn1_identifiers::sequence));
        // Differs from the sequence identifier in the constructed bit alone.
        QVERIFY(Asn1Identifier(0, 0, 16) != asn1_identifiers::sequence);
        // One above the highest tag number that can be written.
        QCOMPARE(Asn1Identifier(2, 0, 128).toByteArray(), QByteArray());
        // The separate octet constant must stay equal to what the identifier object encodes to.
        QCOMPARE(asn1_identifiers::sequence.toByteArray(), QByteArray(1, asn1_identifiers::sequenceOctet));
    }

    void parse_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("count");
        QTest::newRow("empty") << QByteArray() << true << 0;
        QTest::newRow("three elements") << hex("0101FF 0500 0400") << true << 3;
        // The first element is whole, but 04 03 announces three octets and two are left, so the
        // entire input is refused.
        QTest::newRow("ends inside an element") << hex("0101FF 0403 6162") << false << 0;
        // 82 needs two length octets and only one follows.
        QTest::newRow("ends inside a length") << hex("0101FF 0482 01") << false << 0;
        QTest::newRow("identifier only") << hex("04") << false << 0;
        // FF FF FF is no whole element, but only the top level is split; the failure would come on
        // reading the sequence.
        QTest::newRow("content not looked into") << hex("3003 FFFFFF") << true << 1;
    }

    void parse()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, ok);
        QFETCH(int, count);
        Asn1ArgList list;
        // Starting with one element shows both outcomes: success must replace it, even with an
        // empty list, and failure must leave 05 00 in place.
        list.appendNull();
        QCOMPARE(Asn1ArgList::fromByteArray(bytes, &list), ok);
        if (ok) {
            QCOMPARE(list.count(), count);
            QCOMPARE(list.toByteArray(), bytes);
        } else {
            QCOMPARE(list.toByteArray(), hex("0500"));
        }
    }

    void typedReads()
    {
        Asn1ArgList inner;
        inner.appendOctetString(QStringLiteral("\u00fcml\u00e4ut"));
        inner.appendInteger(7);
        Asn1ArgList list;
        list.appendSequence(inner);
        list.appendSet(inner);
        // The explicit size matters, since a plain string would end at the leading zero octet.
        list.appendOctetString(QByteArray("\x00\xFF", 2));
        list.appendContextSpecific(3, inner);
        // `sequence` and `set` below refer to this list's bytes, so it has to stay alive and
        // unchanged to the end of the slot.
        const Asn1ArgList back = parsed(list.toByteArray());

        Asn1ArgList sequence;
        QVERIFY(back.readSequence(0, &sequence));
        QCOMPARE(sequence.toByteArray(), inner.toByteArray());
        QString text;
        QVERIFY(sequence.readOctetString(0, &text));
        QCOMPARE(text, QStringLiteral("\u00fcml\u00e4ut"));
        Asn1ArgList set;
        // Element 0 starts with 30 and a set with 31, so the same content under the other
        // identifier is refused.
        QVERIFY(!back.readSet(0, &set));
        QVERIFY(back.readSet(1, &set));
        QVERIFY(!back.readSequence(1, &sequence));
        QByteArray octets;
        QVERIFY(back.readOctetString(2, &octets));
        QCOMPARE(octets, QByteArray("\x00\xFF", 2));

        // An implicitly tagged element is read only as a raw element.
        QVERIFY(!back.readSequence(3, &sequence));
        QByteArray whole;
        QByteArray content;
        QVERIFY(back.readElement(3, true, &whole));
        QVERIFY(back.readElement(3, false, &content));
        // The inner list is 13 octets: 2 + 8 for the text, whose two umlauts take two octets each,
        // and 3 for the integer. Being below 128, that size is its own length octet and the
        // element starts A3 0D.
        QCOMPARE(whole.toHex(), (QByteArray("\xA3") + char(inner.toByteArray().size()) + inner.toByteArray()).toHex());
        QCOMPARE(content, inner.toByteArray());

        // The positions just outside either end; the list has four elements, so these are -1 and
        // 4.
        for (qint64 index : {qint64(-1), back.count()}) {
            QVERIFY(!back.readOctetString(index, &octets));
            QVERIFY(!back.readElement(index, true, &whole));
        }
        // Still the octets of element 2, so the failed reads above wrote nothing.
        QCOMPARE(octets, QByteArray("\x00\xFF", 2));
    }

    void sequenceWithBrokenContent()
    {
        // The content of 30 03 is not a whole number of elements.
        const Asn1ArgList list = parsed(hex("3003 040500"));
        // The outer element is whole and parses. Inside it, 04 05 announces five octets and one is
        // left, so splitting the content fails and `out` must keep its null element.
        Asn1ArgList out;
        out.appendNull();
        QVERIFY(!list.readSequence(0, &out));
        QCOMPARE(out.toByteArray(), hex("0500"));
    }
};

// Creates no application object; these tests use plain values and need no event loop.
QTEST_APPLESS_MAIN(tst_Asn1)
#include "tst_asn1.moc"
