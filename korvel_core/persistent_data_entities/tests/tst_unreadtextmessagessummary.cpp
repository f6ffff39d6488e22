#include <test_support/LogCapture.h>
#include <test_support/TestMain.h>

#include <persistent_data_entities/UnreadTextMessagesSummary.h>

#include <qtaux_core/serialization/ArgList.h>

#include <QTest>

using Map = UnreadTextMessagesSummary::Map;

namespace
{
// userId, then (room id, id list) pairs exactly as given, unsorted and repeated where the test wants.
QByteArray summaryBytes(qint64 userId, const QList<std::pair<qint64, QList<qint64>>>& rooms)
{
    ArgList args;
    args.append(userId);
    for (const auto& [roomId, ids] : rooms) {
        args.append(roomId);
        args.append(ids);
    }
    return args.toByteArray();
}
}

class TestUnreadTextMessagesSummary : public QObject
{
    Q_OBJECT

private slots:
    void nullSummary()
    {
        const UnreadTextMessagesSummary summary;
        QVERIFY(summary.isNull());
        QCOMPARE(summary.userId(), 0);
        QVERIFY(summary.unreadTextMessageIdsByRoomId().isEmpty());
        QCOMPARE(summary.unreadCountByRoomId(1), 0);
        QCOMPARE(summary.toByteArray(), QByteArray());
    }

    void withoutRooms()
    {
        const QByteArray bytes = UnreadTextMessagesSummary(7, {}).toByteArray();
        QCOMPARE(bytes, QByteArray::fromHex("080700000000000000"));
        const UnreadTextMessagesSummary read = UnreadTextMessagesSummary::fromByteArray(bytes);
        QVERIFY(!read.isNull());
        QCOMPARE(read.userId(), 7);
        QVERIFY(read.unreadTextMessageIdsByRoomId().isEmpty());
    }

    void roundTrip_data()
    {
        QTest::addColumn<UnreadTextMessagesSummary>("summary");
        QTest::addColumn<int>("size");
        QTest::newRow("one room") << UnreadTextMessagesSummary(7, {{3, FlatSet<qint64>{10, 11}}}) << 9 + 9 + 5 + 16;
        QTest::newRow("empty set kept") << UnreadTextMessagesSummary(7, {{3, {}}, {4, {12}}}) << 9 + 9 + 5 + 9 + 5 + 8;
        QTest::newRow("any values") << UnreadTextMessagesSummary(-2, {{-5, {-1, 0}}, {0, {}}}) << 9 + 9 + 5 + 16 + 9 + 5;
    }

    void roundTrip()
    {
        QFETCH(UnreadTextMessagesSummary, summary);
        QFETCH(int, size);
        const QByteArray bytes = summary.toByteArray();
        QCOMPARE(bytes.size(), size);
        QCOMPARE(UnreadTextMessagesSummary::fromByteArray(bytes), summary);
    }

    void normalizes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<UnreadTextMessagesSummary>("expected");
        QTest::newRow("rooms out of order, ids unsorted and repeated")
            << summaryBytes(7, {{9, {5, 3, 5}}, {2, {8, 1}}})
            << UnreadTextMessagesSummary(7, {{2, {1, 8}}, {9, {3, 5}}});
        QTest::newRow("a repeated room keeps the last set")
            << summaryBytes(7, {{4, {1, 2}}, {5, {3}}, {4, {6}}})
            << UnreadTextMessagesSummary(7, {{4, {6}}, {5, {3}}});
    }

    void normalizes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(UnreadTextMessagesSummary, expected);
        const UnreadTextMessagesSummary read = UnreadTextMessagesSummary::fromByteArray(bytes);
        QCOMPARE(read, expected);
        QCOMPARE(read.toByteArray(), expected.toByteArray());
    }

    void corrupt_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        QByteArray endsAfterRoomId = summaryBytes(7, {{3, {1}}});
        {
            ArgList args;
            ArgList::fromByteArray(endsAfterRoomId, &args);
            args.removeLast();
            endsAfterRoomId = args.toByteArray();
        }
        QTest::newRow("room id without its list") << endsAfterRoomId << "Cannot read QList<qint64> by index 2";
        ArgList int32First;
        int32First.append(qint32(7));
        QTest::newRow("userId of another type") << int32First.toByteArray() << "Cannot read qint64 by index 0";
        ArgList textForList;
        textForList.append(qint64(7));
        textForList.append(qint64(3));
        textForList.append(QString("1,2"));
        QTest::newRow("text for a list") << textForList.toByteArray() << "Cannot read QList<qint64> by index 2";
        QTest::newRow("not an ArgList") << QByteArray("\x08\x07", 2) << "Cannot create ArgList from QByteArray";
    }

    void corrupt()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QTest::ignoreMessage(QtCriticalMsg, qPrintable("\"" + error + "\""));
        QVERIFY(UnreadTextMessagesSummary::fromByteArray(bytes).isNull());
    }

    void emptyInputIsSilent()
    {
        LogCapture capture;
        QVERIFY(UnreadTextMessagesSummary::fromByteArray(QByteArray()).isNull());
        QCOMPARE(capture.lines().size(), 0);
    }

    void unreadCount()
    {
        const UnreadTextMessagesSummary summary(7, {{3, {10, 11, 12}}, {4, {}}});
        QCOMPARE(summary.unreadCountByRoomId(3), 3);
        QCOMPARE(summary.unreadCountByRoomId(4), 0);
        QCOMPARE(summary.unreadCountByRoomId(5), 0);
    }
};

KORVEL_TEST_CLASS(TestUnreadTextMessagesSummary)
#include "tst_unreadtextmessagessummary.moc"
