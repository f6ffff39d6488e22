/*
 * These tests check LocalDataItem, an id and a data type with a byte payload, and above all its
 * payload of read timestamps. That payload is a serialized ArgList of two parallel lists, message
 * ids and times, which the item turns into a map and back. Reading never fails outright: a wrong
 * type or a damaged payload gives an empty map and a critical log line. The tests therefore
 * compare the result and the log together.
 */
#include <test_support/LogCapture.h>
#include <test_support/TestMain.h>

#include <persistent_data_entities/LocalDataItem.h>
#include <qtaux_core/serialization/ArgList.h>

#include <QTest>

namespace
{
// This builds the expected wire format independently of the setter, and it takes lists of unequal
// length so that damaged payloads can be made too.
QByteArray twoLists(const QList<qint64>& ids, const QList<qint64>& times)
{
    ArgList args;
    args.append(ids);
    args.append(times);
    return args.toByteArray();
}

using ReadMap = QMap<qint64, qint64>;
}

class tst_LocalDataItem : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void buildAndCompare()
    {
        const LocalDataItem null;
        QVERIFY(null.isNull());
        QCOMPARE(null.localDataItemId(), 0);
        QCOMPARE(null.dataType(), LocalDataItemDataType::Undefined);
        QVERIFY(null.data().isNull());

        const LocalDataItem item(3, LocalDataItemDataType::StorageCache, "blob");
        QVERIFY(!item.isNull());
        QCOMPARE(item.localDataItemId(), 3);
        QCOMPARE(item.dataType(), LocalDataItemDataType::StorageCache);
        QCOMPARE(item.data(), QByteArray("blob"));
        QCOMPARE(item, LocalDataItem(3, LocalDataItemDataType::StorageCache, "blob"));
        QVERIFY(item != LocalDataItem(3, LocalDataItemDataType::StorageCache, "blob2"));
    }

    // An empty logLine means that reading must log nothing; any other text is the one line
    // expected.
    void readTimestamps_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<ReadMap>("expected");
        QTest::addColumn<QString>("logLine");

        ArgList withExtra;
        withExtra.append(QList<qint64>{1});
        withExtra.append(QList<qint64>{10});
        withExtra.append(QString("ignored"));
        // The second element is a single number where a list belongs, so the count of elements is
        // right and only the type is wrong.
        ArgList mistyped;
        mistyped.append(QList<qint64>{1});
        mistyped.append(qint64(10));

        QTest::newRow("two ids") << twoLists({1, 3}, {10, 30}) << ReadMap{{1, 10}, {3, 30}} << "";
        // For ids {5, 5} and times {100, 200} the map holds 5 -> 100. A plain QMap::insert in a
        // loop would leave 200.
        QTest::newRow("first occurrence wins") << twoLists({5, 5}, {100, 200}) << ReadMap{{5, 100}} << "";
        QTest::newRow("further elements ignored") << withExtra.toByteArray() << ReadMap{{1, 10}} << "";
        QTest::newRow("empty lists") << twoLists({}, {}) << ReadMap{} << "";
        // Three ids against two times cannot be paired, so the whole payload is rejected instead
        // of keeping the two pairs that would fit.
        QTest::newRow("lengths differ") << twoLists({1, 2, 3}, {10, 20})
                                        << ReadMap{} << "Wrong args: \"ArgList[Int64List(3)[1, 2, 3], Int64List(2)[10, 20]]\"";
        QTest::newRow("second element mistyped") << mistyped.toByteArray() << ReadMap{}
                                                 << "Wrong args: \"ArgList[Int64List(1)[1], Int64:10]\"";
        // Bytes that do not parse end up as an empty ArgList, so they give the same log line as no
        // data at all.
        QTest::newRow("no ArgList") << QByteArray("\xFF", 1) << ReadMap{} << "Wrong args: \"ArgList[]\"";
        QTest::newRow("empty data") << QByteArray() << ReadMap{} << "Wrong args: \"ArgList[]\"";
    }

    void readTimestamps()
    {
        QFETCH(QByteArray, data);
        QFETCH(ReadMap, expected);
        QFETCH(QString, logLine);
        const LocalDataItem item(1, LocalDataItemDataType::TextMessagesReadTimestamps, data);
        // The capture has to exist before the read, since the log line is written during that
        // call.
        LogCapture capture;
        QCOMPARE(item.dataAsTextMessagesReadTimestamps(), expected);
        QCOMPARE(capture.texts(), logLine.isEmpty() ? QStringList() : QStringList{logLine});
    }

    void otherTypeGivesNothing()
    {
        // The payload itself is well formed, so only the data type can be the reason for the empty
        // map.
        const LocalDataItem item(1, LocalDataItemDataType::StorageCache, twoLists({1}, {2}));
        LogCapture capture;
        QCOMPARE(item.dataAsTextMessagesReadTimestamps(), ReadMap());
        QCOMPARE(capture.texts(), QStringList{"Wrong data type: \"StorageCache\""});
        QCOMPARE(capture.lines().first().type, QtCriticalMsg);
    }

    void writeReadTimestamps()
    {
        LocalDataItem item(8, LocalDataItemDataType::Undefined, "old");
        // The map orders its keys, so {3, 30}, {1, 10} is written as ids {1, 3} and times {10,
        // 30}. The setter replaces type and payload but keeps the id.
        item.setDataAsTextMessagesReadTimestamps({{3, 30}, {1, 10}});
        QVERIFY(!item.isNull());
        QCOMPARE(item.localDataItemId(), 8);
        QCOMPARE(item.dataType(), LocalDataItemDataType::TextMessagesReadTimestamps);
        QCOMPARE(item.data(), twoLists({1, 3}, {10, 30}));
        QCOMPARE(item.dataAsTextMessagesReadTimestamps(), (ReadMap{{1, 10}, {3, 30}}));

        // Writing data does not turn a null item into a valid one, and an empty map is still
        // stored as two empty lists, not as empty bytes.
        LocalDataItem fromNull;
        fromNull.setDataAsTextMessagesReadTimestamps({});
        QVERIFY(fromNull.isNull());
        QCOMPARE(fromNull.data(), twoLists({}, {}));
    }

    void debugTexts()
    {
        LocalDataItem item(8, LocalDataItemDataType::Undefined, {});
        item.setDataAsTextMessagesReadTimestamps({{3, 30}, {1, 10}});
        QCOMPARE(item.toString(), QStringLiteral("LocalDataItem[m_dataType.name()=TextMessagesReadTimestamps, "
                                                 "textMessageIds={1,3}, readTimestamps={10,30}]"));
        // For other data types only the type name is printed, so the payload does not get into the
        // text.
        QCOMPARE(LocalDataItem(2, LocalDataItemDataType::StorageCache, "secret bytes").toString(),
                 QStringLiteral("LocalDataItem[m_dataType.name()=StorageCache]"));
        QCOMPARE(LocalDataItem().toString(), QStringLiteral("LocalDataItem[m_dataType.name()=Undefined]"));

        const LocalDataItem damaged(1, LocalDataItemDataType::TextMessagesReadTimestamps, twoLists({1, 2}, {1}));
        // toString() decodes the payload through the same checks, so a damaged one logs here as
        // well. The message must be announced before the call, and the test fails if it does not
        // come.
        QTest::ignoreMessage(QtCriticalMsg, "Wrong args: \"ArgList[Int64List(2)[1, 2], Int64List(1)[1]]\"");
        QCOMPARE(damaged.toString(), QStringLiteral("LocalDataItem[m_dataType.name()=TextMessagesReadTimestamps, "
                                                    "textMessageIds={}, readTimestamps={}]"));
    }
};

KORVEL_TEST_CLASS(tst_LocalDataItem)
#include "tst_localdataitem.moc"
