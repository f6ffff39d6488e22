/*
 * Drives a DiscussionChart through inserts and deletes and compares its three stored parts (the
 * top-level ids, the replies per parent and the creation times) with expected values. The same
 * charts then go through the byte form, where exact bytes, tolerated irregular input and damaged
 * input are checked. Most slots come in pairs: the _data slot fills the table and its partner runs
 * once per row. Log output is part of the expectation, so a LogCapture or an ignoreMessage has to
 * be in place before the call that may log.
 */
#include <persistent_data_entities/DiscussionChart.h>
#include <persistent_data_entities/DiscussionChartSerializer.h>
#include <persistent_data_entities/TextMessage.h>

#include <test_support/LogCapture.h>
#include <test_support/TestMain.h>

#include <qtaux_core/serialization/ArgList.h>

#include <QTest>

namespace
{
// Builds a message in which only the ids and the time vary. The time is passed for both
// timestamps, and room 3 is the default because updates() uses a chart of that room; pass another
// room to have the message refused.
TextMessage message(qint64 id, qint64 parentId, qint64 createdUtcMillis, qint64 roomId = 3)
{
    return TextMessage(id, 1, roomId, parentId, TextMessageType::Regular, TextMarkupType::TextPlain, QString(),
                       TextMessageProperties(), createdUtcMillis, createdUtcMillis);
}

using Replies = QMap<qint64, FlatSet<qint64>>;
using Times = QMap<qint64, qint64>;

// One step of an update sequence. The flag picks which of the two modifier methods of the chart
// receives the message.
struct Update
{
    bool deleted;
    TextMessage message;
};

Update inserted(qint64 id, qint64 parentId, qint64 time)
{
    return {false, message(id, parentId, time)};
}

// The time is 0 on purpose: a deletion has to find its entry by id and parent, not by time. In the
// rows below, 11 is inserted with time 110 and still disappears when deleted with time 0.
Update deleted(qint64 id, qint64 parentId)
{
    return {true, message(id, parentId, 0)};
}

// Returns the bytes of an ArgList filled by the callback, so that a test can write element
// sequences that a chart would not produce itself, such as duplicate keys or a missing value.
QByteArray args(const std::function<void(ArgList&)>& fill)
{
    ArgList list;
    fill(list);
    return list.toByteArray();
}
}

// QTest needs this to carry the update list through a column and QFETCH. The macro specialises a
// Qt template, so it has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(QList<Update>)

class tst_DiscussionChart : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void updates_data()
    {
        QTest::addColumn<QList<Update>>("updates");
        QTest::addColumn<QList<qint64>>("topLevel");
        QTest::addColumn<Replies>("replies");
        QTest::addColumn<Times>("times");

        QTest::newRow("top-level message") << QList<Update>{inserted(10, 0, 100)} << QList<qint64>{10} << Replies{}
                                           << Times{{10, 100}};
        QTest::newRow("reply under it") << QList<Update>{inserted(10, 0, 100), inserted(11, 10, 110)}
                                        << QList<qint64>{10} << Replies{{10, FlatSet<qint64>{11}}}
                                        << Times{{10, 100}, {11, 110}};
        // Message 20 was never inserted, yet it becomes a top-level id because 12 names it as
        // parent. It gets no time entry, so an id in the top-level set does not imply a known
        // creation time.
        QTest::newRow("reply lists its unknown parent")
            << QList<Update>{inserted(10, 0, 100), inserted(12, 20, 120)} << QList<qint64>{10, 20}
            << Replies{{20, FlatSet<qint64>{12}}} << Times{{10, 100}, {12, 120}};
        QTest::newRow("same message twice keeps the second time")
            << QList<Update>{inserted(10, 0, 100), inserted(10, 0, 105)} << QList<qint64>{10} << Replies{}
            << Times{{10, 105}};
        // The key 10 has to vanish together with its last reply. An empty set left under it would
        // make the map differ from the expected empty one.
        QTest::newRow("deleting the only reply drops the entry")
            << QList<Update>{inserted(10, 0, 100), inserted(11, 10, 110), deleted(11, 10)} << QList<qint64>{10}
            << Replies{} << Times{{10, 100}};
        QTest::newRow("deleting one of two replies")
            << QList<Update>{inserted(10, 0, 100), inserted(11, 10, 110), inserted(13, 10, 130), deleted(11, 10)}
            << QList<qint64>{10} << Replies{{10, FlatSet<qint64>{13}}} << Times{{10, 100}, {13, 130}};
        // Only the id and the time of message 10 go. Its reply set stays under key 10, so the
        // reply map can hold a key that is absent from the top-level ids.
        QTest::newRow("deleting a top-level message keeps its replies")
            << QList<Update>{inserted(10, 0, 100), inserted(11, 10, 110), deleted(10, 0)} << QList<qint64>{}
            << Replies{{10, FlatSet<qint64>{11}}} << Times{{11, 110}};
        // Message 15 is unknown and 10 has no reply set, so the deletion changes nothing. It must
        // not log either, since updates() expects an empty log for each row.
        QTest::newRow("deleting a reply whose parent has no entry")
            << QList<Update>{inserted(10, 0, 100), deleted(15, 10)} << QList<qint64>{10} << Replies{}
            << Times{{10, 100}};
        // Moving reply 11 from parent 10 to 30 takes two steps. The deletion carries the old
        // parent, which empties and drops entry 10; the insert then files 11 under 30 and restores
        // its time 110.
        QTest::newRow("a change applied as delete, then insert")
            << QList<Update>{inserted(10, 0, 100), inserted(30, 0, 300), inserted(11, 10, 110), deleted(11, 10),
                             inserted(11, 30, 110)}
            << QList<qint64>{10, 30} << Replies{{30, FlatSet<qint64>{11}}} << Times{{10, 100}, {11, 110}, {30, 300}};
    }
    void updates()
    {
        QFETCH(QList<Update>, updates);
        QFETCH(QList<qint64>, topLevel);
        QFETCH(Replies, replies);
        QFETCH(Times, times);
        // Starts as an empty chart of room 3, which is not null and therefore accepts changes.
        DiscussionChart chart(3, {}, {}, {});
        LogCapture log;
        for (const Update& update : updates) {
            if (update.deleted)
                chart.onTextMessageDeleted_usedByDiscussionChartCacheOnly(update.message);
            else
                chart.onTextMessageInsertedOrUpdated_usedByDiscussionChartCacheOnly(update.message);
        }
        QCOMPARE(log.texts(), QStringList());
        // The set yields its ids in ascending order, so the expected lists in the table have to be
        // sorted.
        QCOMPARE(chart.topLevelTextMessageIds().values(), topLevel);
        QCOMPARE(chart.topLevelTextMessageIdToDiscussionTextMessageIds(), replies);
        QCOMPARE(chart.textMessageIdToCreatedUtcMillis(), times);
        // Whatever state the updates led to must survive writing and reading, including ids
        // without a time and replies without a top-level parent.
        QCOMPARE(DiscussionChart::fromByteArray(chart.toByteArray()), chart);
    }

    void refusedUpdates_data()
    {
        QTest::addColumn<DiscussionChart>("chart");
        QTest::addColumn<bool>("deletion");
        QTest::addColumn<QString>("line");

        DiscussionChart room3(3, FlatSet<qint64>{10}, {}, {{10, 100}});
        QTest::newRow("other room, insert") << room3 << false << "Wrong roomId";
        QTest::newRow("other room, delete") << room3 << true << "Wrong roomId";
        // The message used is from room 4 here too, but for a null chart the expected line is the
        // one about the null chart, not the one about the room.
        QTest::newRow("null chart, insert")
            << DiscussionChart() << false << "The modifier method cannot be called on a null DiscussionChart.";
        QTest::newRow("null chart, delete")
            << DiscussionChart() << true << "The modifier method cannot be called on a null DiscussionChart.";
    }
    void refusedUpdates()
    {
        QFETCH(DiscussionChart, chart);
        QFETCH(bool, deletion);
        QFETCH(QString, line);
        const DiscussionChart before = chart;
        // Uses id 10, which the room 3 chart already holds, but with time 999 and room 4. An
        // insert let through would turn 100 into 999 and a deletion let through would remove the
        // id, so either would show in the final comparison.
        const TextMessage other = message(10, 0, 999, 4);
        // Has to be registered before the call. QTest also fails the test if the announced message
        // never arrives, so this checks that the refusal is logged.
        QTest::ignoreMessage(QtCriticalMsg, line.toUtf8());
        if (deletion)
            chart.onTextMessageDeleted_usedByDiscussionChartCacheOnly(other);
        else
            chart.onTextMessageInsertedOrUpdated_usedByDiscussionChartCacheOnly(other);
        QCOMPARE(chart, before);
    }

    void discussionTextMessageIds()
    {
        const DiscussionChart chart(3, FlatSet<qint64>{10, 20}, {{10, FlatSet<qint64>{11, 12}}}, {});
        QCOMPARE(chart.discussionTextMessageIds(10).values(), (QList<qint64>{11, 12}));
        // A top-level id without replies and an id the chart does not know give the same answer,
        // an empty set.
        QVERIFY(chart.discussionTextMessageIds(20).isEmpty());
        QVERIFY(chart.discussionTextMessageIds(99).isEmpty());
    }

    void byteForm_data()
    {
        QTest::addColumn<DiscussionChart>("chart");
        QTest::addColumn<QByteArray>("hex");

        // Null and empty are different states in the byte form: null takes no bytes at all, while
        // an empty chart still writes its room id and its empty parts.
        QTest::newRow("null chart is zero bytes") << DiscussionChart() << QByteArray();
        QTest::newRow("empty chart of room 7")
            << DiscussionChart(7, {}, {}, {}) << QByteArray("080700000000000000120000000018000000001800000000");
        QTest::newRow("one thread with one reply")
            << DiscussionChart(7, FlatSet<qint64>{10}, {{10, FlatSet<qint64>{11}}}, {{10, 1000}, {11, 2000}})
            << QByteArray("08070000000000000012010000000a000000000000001816000000080a0000000000000012010000000b000000"
                          "000000001824000000080a0000000000000008e803000000000000080b0000000000000008d00700000000000"
                          "0");
    }
    void byteForm()
    {
        QFETCH(DiscussionChart, chart);
        QFETCH(QByteArray, hex);
        LogCapture log;
        // Compared as hex text so that a mismatch is readable in the test output. toHex() writes
        // lower case, so the expected strings must be lower case as well.
        QCOMPARE(chart.toByteArray().toHex(), hex);
        const DiscussionChart read = DiscussionChart::fromByteArray(QByteArray::fromHex(hex));
        QCOMPARE(read, chart);
        // Reading zero bytes has to give a null chart again without logging an error, and the
        // empty chart of room 7 must not turn into a null one.
        QCOMPARE(read.isNull(), chart.isNull());
        QCOMPARE(log.texts(), QStringList());
    }

    void readingNormalises()
    {
        // A map is written as alternating keys and values. Key 10 occurs twice, and the later
        // value replaces the earlier: the result is {8}, not the union {3, 5, 8}.
        const QByteArray replies = args([](ArgList& a) {
            a.append(qint64(10));
            a.append(QList<qint64>{5, 3, 5});
            a.append(qint64(10));
            a.append(QList<qint64>{8});
        });
        const QByteArray times = args([](ArgList& a) {
            // The loop variable is qint64 so that the elements are stored as 64-bit values; the
            // reader refuses 32-bit ones, as the "Int32 room id" row shows.
            for (qint64 v : {4, 40, 4, 41}) // key 4 twice
                a.append(v);
        });
        const QByteArray bytes = args([&](ArgList& a) {
            a.append(qint64(7));
            a.append(QList<qint64>{5, 3, 5});
            a.append(replies);
            a.append(times);
            // Elements after the fourth are skipped, so longer input still reads as a valid chart.
            a.append(QStringLiteral("ignored fifth element"));
        });
        const DiscussionChart chart = DiscussionChart::fromByteArray(bytes);
        QVERIFY(!chart.isNull());
        QCOMPARE(chart.topLevelTextMessageIds().values(), (QList<qint64>{3, 5}));
        QCOMPARE(chart.topLevelTextMessageIdToDiscussionTextMessageIds(), (Replies{{10, FlatSet<qint64>{8}}}));
        QCOMPARE(chart.textMessageIdToCreatedUtcMillis(), (Times{{4, 41}}));

        // Reads a map directly because the chart above cannot show sorting inside a reply set: its
        // surviving set has one element. Here 9, 2, 2 becomes 2, 9.
        QMap<qint64, FlatSet<qint64>> map;
        QVERIFY(DiscussionChartSerializer::fromByteArray(args([](ArgList& a) {
                                                             a.append(qint64(1));
                                                             a.append(QList<qint64>{9, 2, 2});
                                                         }),
                                                         &map));
        QCOMPARE(map.value(1).values(), (QList<qint64>{2, 9}));
    }

    void damagedBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("line");

        // Supplies a valid room id and top-level list, so that a failure can come only from the
        // two inner maps.
        const auto chartWith = [](const QByteArray& replies, const QByteArray& times) {
            return args([&](ArgList& a) {
                a.append(qint64(7));
                a.append(QList<qint64>{10});
                a.append(replies);
                a.append(times);
            });
        };
        // A key with no value after it: the reader takes 10 from index 0 and fails at index 1.
        const QByteArray oddReplies = args([](ArgList& a) { a.append(qint64(10)); });
        // The first pair, 10 and 1000, is complete. Key 11 sits at index 2 and its value is
        // missing at index 3, which is the index in the expected line.
        const QByteArray oddTimes = args([](ArgList& a) {
            a.append(qint64(10));
            a.append(qint64(1000));
            a.append(qint64(11));
        });
        QTest::newRow("reply map without its last value") << chartWith(oddReplies, QByteArray())
                                                          << "\"Cannot read QList<qint64> by index 1\"";
        // The reply map is empty bytes here, which read as an empty map, so the reader gets as far
        // as the time map.
        QTest::newRow("time map without its last value") << chartWith(QByteArray(), oddTimes)
                                                         << "\"Cannot read qint64 by index 3\"";
        QTest::newRow("only two elements") << args([](ArgList& a) {
            a.append(qint64(7));
            a.append(QList<qint64>{10});
        }) << "\"Cannot read QByteArray by index 2\"";
        // The stored type has to match exactly. A 32-bit 7 is not widened to qint64, although the
        // value would fit.
        QTest::newRow("Int32 room id") << args([](ArgList& a) {
            a.append(qint32(7));
            a.append(QList<qint64>{});
            a.append(QByteArray());
            a.append(QByteArray());
        }) << "\"Cannot read qint64 by index 0\"";
        QTest::newRow("no ArgList") << QByteArray::fromHex("00") << "\"Cannot create ArgList from QByteArray\"";
        // An inner map that cannot be read makes the whole chart null, with the same line as
        // unreadable outer bytes.
        QTest::newRow("inner map no ArgList") << chartWith(QByteArray::fromHex("ff"), QByteArray())
                                              << "\"Cannot create ArgList from QByteArray\"";
    }
    void damagedBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, line);
        LogCapture log;
        QVERIFY(DiscussionChart::fromByteArray(bytes).isNull());
        // Exactly one line: reading stops at the first failure, and the outer reader does not
        // report an inner failure a second time.
        QCOMPARE(log.texts(), QStringList{line});
        QCOMPARE(log.lines().at(0).type, QtCriticalMsg);
    }

    void failedMapReadLeavesTargetUntouched()
    {
        // Holds an entry beforehand so that a partial write would show: the failing input has key
        // 5 but no value, and neither 5 may appear nor 1 be lost.
        QMap<qint64, qint64> target{{1, 2}};
        QTest::ignoreMessage(QtCriticalMsg, "\"Cannot read qint64 by index 1\"");
        QVERIFY(!DiscussionChartSerializer::fromByteArray(args([](ArgList& a) { a.append(qint64(5)); }), &target));
        QCOMPARE(target, (QMap<qint64, qint64>{{1, 2}}));
        // Empty bytes are a valid empty map. The read succeeds and replaces the old content
        // instead of adding to it.
        QVERIFY(DiscussionChartSerializer::fromByteArray(QByteArray(), &target));
        QVERIFY(target.isEmpty());
    }
};

KORVEL_TEST_CLASS(tst_DiscussionChart)
#include "tst_discussionchart.moc"
