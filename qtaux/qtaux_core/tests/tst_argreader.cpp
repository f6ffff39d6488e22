/*
 * Checks that ArgReader hands out the elements of an ArgList one after another, and how it behaves
 * once a read fails. A reader is built either from a list or from bytes that it parses itself, and
 * each typed read moves on by one element if the type fits. The first failure sets an error text
 * that stays; from then on reads give default values and hasNext is false, so a caller can read
 * everything first and check for an error once at the end.
 */
#include <test_support/TestMain.h>

#include <qtaux_core/serialization/ArgReader.h>

#include <QTest>

namespace
{
// Two elements of different types, so index 0 is Int32, index 1 is String and index 2 is the first
// one past the end.
ArgList intAndText()
{
    ArgList list;
    list.append(qint32(7));
    list.append(QStringLiteral("abc"));
    return list;
}
}

class tst_ArgReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsInOrder()
    {
        ArgReader reader(intAndText());
        QVERIFY(reader.hasNext());
        QCOMPARE(reader.readInt32(), 7);
        QCOMPARE(reader.readString(), QStringLiteral("abc"));
        QVERIFY(!reader.hasNext());
        QVERIFY(!reader.hasError());
        QCOMPARE(reader.errorText(), QString());
    }

    // A wrong type gives the same message as a missing element, and the index does not move:
    // toString still shows m_nextIndex=0 after two reads. The second read asks for the right type
    // at that index and would get 7 if the error did not block it.
    void firstErrorSticks()
    {
        const ArgList list = intAndText();
        ArgReader reader(list);
        QCOMPARE(reader.readInt64(), qint64(0));
        QCOMPARE(reader.errorText(), QStringLiteral("Cannot read qint64 by index 0"));
        QCOMPARE(reader.readInt32(), 0); // not 7: the error is already set
        QCOMPARE(reader.errorText(), QStringLiteral("Cannot read qint64 by index 0"));
        // Both elements are still unread, so it is the error that makes this false and not the end
        // of the list.
        QVERIFY(!reader.hasNext());
        QCOMPARE(reader.toString(),
                 QStringLiteral("ArgReader[m_args=ArgList[Int32:7, String[abc]], m_ownedArgs=nullptr, m_nextIndex=0, "
                                "m_errorText=Cannot read qint64 by index 0]"));
    }

    // Each read function in turn, one element past the end of a two-element list.
    void readPastTheEnd_data()
    {
        // The type name does double duty: it selects the read function in readPastTheEnd() and is
        // the name expected in the error text.
        QTest::addColumn<QString>("typeName");
        QTest::addColumn<QString>("valueAfterError");
        QTest::newRow("bool") << "bool" << "false";
        QTest::newRow("qint8") << "qint8" << "0";
        QTest::newRow("qint16") << "qint16" << "0";
        QTest::newRow("quint16") << "quint16" << "0";
        QTest::newRow("qint32") << "qint32" << "0";
        QTest::newRow("quint32") << "quint32" << "0";
        QTest::newRow("qint64") << "qint64" << "0";
        QTest::newRow("QList<qint16>") << "QList<qint16>" << "0 items";
        QTest::newRow("QList<qint64>") << "QList<qint64>" << "0 items";
        QTest::newRow("QByteArray") << "QByteArray" << "null";
        QTest::newRow("QString") << "QString" << "null";
        // A default-constructed QSize is -1 by -1, which tells a failed read apart from a stored
        // size of 0 by 0.
        QTest::newRow("QSize") << "QSize" << "-1x-1";
    }
    void readPastTheEnd()
    {
        QFETCH(QString, typeName);
        QFETCH(QString, valueAfterError);
        ArgReader reader(intAndText());
        // These two reads use up the list, so the read under test starts at index 2.
        reader.readInt32();
        reader.readString();
        QString result;
        // QString::number has no overload for 8-bit or 16-bit integers. They are promoted to int
        // and come out as digits, not as characters.
        const auto number = [](auto value) { return QString::number(value); };
        // A row whose name matches no branch leaves the result empty, and the comparison below
        // then fails.
        if (typeName == "bool") result = reader.readBool() ? "true" : "false";
        else if (typeName == "qint8") result = number(reader.readInt8());
        else if (typeName == "qint16") result = number(reader.readInt16());
        else if (typeName == "quint16") result = number(reader.readUInt16());
        else if (typeName == "qint32") result = number(reader.readInt32());
        else if (typeName == "quint32") result = number(reader.readUInt32());
        else if (typeName == "qint64") result = number(reader.readInt64());
        else if (typeName == "QList<qint16>") result = number(reader.readInt16List().size()) + " items";
        else if (typeName == "QList<qint64>") result = number(reader.readInt64List().size()) + " items";
        else if (typeName == "QByteArray") result = reader.readByteArray().isNull() ? "null" : "not null";
        else if (typeName == "QString") result = reader.readString().isNull() ? "null" : "not null";
        else if (typeName == "QSize") {
            const QSize size = reader.readSize();
            result = number(size.width()) + "x" + number(size.height());
        }
        QCOMPARE(result, valueAfterError);
        QCOMPARE(reader.errorText(), "Cannot read " + typeName + " by index 2");
    }

    void everyTypeReadsBack()
    {
        ArgList list;
        list.append(true);
        list.append(qint8(-8));
        list.append(qint16(-16));
        list.append(quint16(16));
        list.append(qint32(-32));
        list.append(quint32(32));
        list.append(qint64(-64));
        list.append(QList<qint16>{1, 2});
        list.append(QList<qint64>{3});
        list.append(QByteArray("b"));
        list.append(QStringLiteral("s"));
        list.append(QSize(1, 2));
        // The list goes through its byte form here, so this covers writing and parsing of each
        // type as well as reading it. The reads below must keep the order of the appends, since
        // one read of the wrong type would block all that follow.
        ArgReader reader(list.toByteArray());
        QVERIFY(!reader.hasError());
        QCOMPARE(reader.readBool(), true);
        QCOMPARE(reader.readInt8(), qint8(-8));
        QCOMPARE(reader.readInt16(), qint16(-16));
        QCOMPARE(reader.readUInt16(), quint16(16));
        QCOMPARE(reader.readInt32(), qint32(-32));
        QCOMPARE(reader.readUInt32(), quint32(32));
        QCOMPARE(reader.readInt64(), qint64(-64));
        QCOMPARE(reader.readInt16List(), (QList<qint16>{1, 2}));
        QCOMPARE(reader.readInt64List(), QList<qint64>{3});
        QCOMPARE(reader.readByteArray(), QByteArray("b"));
        QCOMPARE(reader.readString(), QStringLiteral("s"));
        QCOMPARE(reader.readSize(), QSize(1, 2));
        QVERIFY(!reader.hasNext());
        // Failed reads give values without complaint, so this is what shows that the values above
        // were really read.
        QVERIFY(!reader.hasError());
    }

    void sizeAfterErrorIsInvalid()
    {
        ArgReader reader(ArgList{});
        QCOMPARE(reader.readSize(), QSize(-1, -1));
        QCOMPARE(reader.errorText(), QStringLiteral("Cannot read QSize by index 0"));
    }

    void emptyBytes()
    {
        // Braces are needed here: with round brackets the line would declare a function named
        // reader.
        ArgReader reader{QByteArray()};
        // No bytes parse as a list without elements, which is not an error. The error comes only
        // with the first read, at index 0.
        QVERIFY(!reader.hasError());
        QVERIFY(!reader.hasNext());
        QCOMPARE(reader.readBool(), false);
        QCOMPARE(reader.errorText(), QStringLiteral("Cannot read bool by index 0"));
    }

    void bytesThatDoNotParse()
    {
        // Tag 06 stands for an Int32 element with four bytes of content, but only two follow, so
        // parsing fails.
        ArgReader reader(QByteArray::fromHex("06 0700"));
        // The constructor has no return value, so a failed parse is reported through the same
        // error text as a failed read, before anything was read.
        QVERIFY(reader.hasError());
        QCOMPARE(reader.errorText(), QStringLiteral("Cannot create ArgList from QByteArray"));
        QVERIFY(!reader.hasNext());
        QCOMPARE(reader.readInt32(), 0);
        QVERIFY(reader.readString().isNull());
        // The later reads failed at index 0, but their message must not hide the original cause.
        QCOMPARE(reader.errorText(), QStringLiteral("Cannot create ArgList from QByteArray"));
        // After a failed parse the owned list exists and is empty, so it prints as ArgList[] and
        // not as nullptr.
        QCOMPARE(reader.toString(),
                 QStringLiteral("ArgReader[m_args=ArgList[], m_ownedArgs=ArgList[], m_nextIndex=0, "
                                "m_errorText=Cannot create ArgList from QByteArray]"));
    }

    void defaultConstructedList()
    {
        const ArgList list;
        ArgReader reader(list);
        QVERIFY(!reader.hasNext());
        QVERIFY(!reader.hasError());
        QCOMPARE(reader.toString(),
                 QStringLiteral("ArgReader[m_args=ArgList[], m_ownedArgs=nullptr, m_nextIndex=0, m_errorText=]"));
    }

    void ownedListInDebugText()
    {
        // Built from bytes, the reader owns the parsed list, and the text shows the same content
        // under both names. Built from a list, as in the test before, it shows nullptr for the
        // owned one.
        ArgReader reader(intAndText().toByteArray());
        QCOMPARE(reader.readInt32(), 7);
        QCOMPARE(reader.toString(),
                 QStringLiteral("ArgReader[m_args=ArgList[Int32:7, String[abc]], "
                                "m_ownedArgs=ArgList[Int32:7, String[abc]], m_nextIndex=1, m_errorText=]"));
    }
};

KORVEL_TEST_CLASS(tst_ArgReader)
#include "tst_argreader.moc"
