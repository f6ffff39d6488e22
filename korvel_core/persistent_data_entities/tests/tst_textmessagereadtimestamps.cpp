#include <test_support/TestMain.h>

#include <persistent_data_entities/TextMessageReadTimestamps.h>

#include <QTest>

namespace
{
using Marks = QMap<qint64, qint64>;
}

class tst_TextMessageReadTimestamps : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fromByteArray_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<Marks>("marks");

        const QByteArray user2At5000 = QByteArray::fromHex("0200000000000000" "8813000000000000");
        const QByteArray user9At7000 = QByteArray::fromHex("0900000000000000" "581b000000000000");
        QTest::newRow("empty") << QByteArray() << Marks{};
        QTest::newRow("one pair") << user2At5000 << Marks{{2, 5000}};
        QTest::newRow("two pairs") << user2At5000 + user9At7000 << Marks{{2, 5000}, {9, 7000}};
        QTest::newRow("40 bytes: tail of 8 ignored")
            << user2At5000 + user9At7000 + QByteArray::fromHex("0700000000000000") << Marks{{2, 5000}, {9, 7000}};
        QTest::newRow("lone user id") << QByteArray::fromHex("0700000000000000") << Marks{};
        QTest::newRow("15 bytes") << QByteArray(15, '\x01') << Marks{};
        QTest::newRow("repeated user keeps the later time")
            << QByteArray::fromHex("0700000000000000" "0100000000000000" "0700000000000000" "0200000000000000")
            << Marks{{7, 2}};
        QTest::newRow("out of order") << user9At7000 + user2At5000 << Marks{{2, 5000}, {9, 7000}};
        QTest::newRow("negative") << QByteArray(16, '\xff') << Marks{{-1, -1}};
    }
    void fromByteArray()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(Marks, marks);
        const TextMessageReadTimestamps read = TextMessageReadTimestamps::fromByteArray(bytes);
        QCOMPARE(read.userIdToReadUtcMillis(), marks);
        QCOMPARE(read.userIds(), marks.keys());
    }

    void toByteArrayIsAscendingPairs()
    {
        TextMessageReadTimestamps marks;
        QCOMPARE(marks.toByteArray(), QByteArray());
        marks.insert(9, 7000);
        marks.insert(2, 1);
        marks.insert(2, 5000); // replaces
        QCOMPARE(marks.toByteArray().toHex(),
                 QByteArray("0200000000000000" "8813000000000000" "0900000000000000" "581b000000000000"));
        QCOMPARE(TextMessageReadTimestamps::fromByteArray(marks.toByteArray()), marks);
        marks.clear();
        QCOMPARE(marks, TextMessageReadTimestamps());
    }

    void toString_data()
    {
        QTest::addColumn<Marks>("marks");
        QTest::addColumn<QString>("text");

        QTest::newRow("empty") << Marks{} << "TextMessageReadTimestamps[]";
        QTest::newRow("one") << Marks{{2, 5}} << "TextMessageReadTimestamps[2:5]";
        QTest::newRow("two") << Marks{{9, 7000}, {2, 5000}} << "TextMessageReadTimestamps[2:5000, 9:7000]";
    }
    void toString()
    {
        QFETCH(Marks, marks);
        QFETCH(QString, text);
        TextMessageReadTimestamps timestamps;
        for (auto it = marks.cbegin(); it != marks.cend(); ++it)
            timestamps.insert(it.key(), it.value());
        QCOMPARE(timestamps.toString(), text);
    }
};

KORVEL_TEST_CLASS(tst_TextMessageReadTimestamps)
#include "tst_textmessagereadtimestamps.moc"
