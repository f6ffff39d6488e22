// The local data item DAO on a real SQLite file: its rows, and the invalidation triggers that a
// StorageCache item installs: their names, their effect on every other table, their life across
// runs and their removal.

#include <test_support/TestMain.h>

#include "DaoTestSupport.h"
#include "StorageTestSupport.h"

#include <storage/LocalDataItemDao.h>
#include <storage/TextMessageDao.h>
#include <storage/UserSessionSnapshotDao.h>

#include <storage_impl/impl/LocalDataItemDaoImpl.h>

#include <persistent_data_entities/LocalDataItem.h>
#include <persistent_data_entities/LocalDataItemList.h>
#include <persistent_data_entities/UserSessionSnapshot.h>

#include <QRegularExpression>
#include <QTest>

#include <memory>

using storage_test::DaoFixture;

namespace
{
constexpr qint64 kItemUser = 5;
constexpr qint64 kItemRoom = 1;

// Written out by hand, so a change of the schema shows up as a failing test. LOCAL_DATA_ITEM is
// absent because the snapshot lives there, and a trigger on it could remove the item being
// written. Thirteen tables with three events each give the 39 triggers expected below.
const QStringList WatchedTables = {"ATTACHMENT",
                                   "ATTACHMENT_DOWNLOAD_TASK",
                                   "ATTACHMENT_UPLOAD_TASK",
                                   "ID_COUNTER",
                                   "KNOWN_LOGIN_PAIR",
                                   "KNOWN_LOGIN_PAIR_KEY",
                                   "ROOM",
                                   "SERVER_PROPERTY",
                                   "TEXT_MESSAGE",
                                   "USER",
                                   "USER_PICTURE",
                                   "USER_SESSION_SNAPSHOT",
                                   "USER_TO_ROOM_RELATION"};

// Items of the StorageCache type are the ones whose writing installs the triggers and which the
// triggers delete.
LocalDataItem snapshotItem(qint64 id)
{
    return LocalDataItem(id, LocalDataItemDataType::StorageCache, QByteArray("snapshot"));
}

// The counterpart of snapshotItem(): writing it installs no trigger, and changes in other tables
// leave it alone.
LocalDataItem readTimestampsItem(qint64 id)
{
    return LocalDataItem(id, LocalDataItemDataType::TextMessagesReadTimestamps, QByteArray("\x01\x02", 2));
}
}

class tst_LocalDataItemDao : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<DaoFixture> m_fixture;

    LocalDataItemDao* dao() { return m_fixture->storage().localDataItemDao(); }

    // Plain SQL, so that looking at the items neither goes through the DAO nor changes a row that
    // a trigger watches.
    QList<qint64> itemIds()
    {
        QList<qint64> ids;
        for (const QStringList& row :
             m_fixture->rows("SELECT LOCAL_DATA_ITEM_ID FROM LOCAL_DATA_ITEM ORDER BY LOCAL_DATA_ITEM_ID"))
            ids.append(row.first().toLongLong());
        return ids;
    }

    // SQLite sorts these ASCII names by byte value, the same order that QStringList::sort() gives
    // the expected list.
    QStringList triggerNames()
    {
        QStringList names;
        for (const QStringList& row : m_fixture->rows("SELECT name FROM sqlite_schema WHERE type = 'trigger' ORDER BY name"))
            names.append(row.first());
        return names;
    }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<DaoFixture>();
        // SQLite triggers fire per row, so an UPDATE of ROOM would set off nothing if the table
        // were empty.
        m_fixture->addUser(kItemUser);
        m_fixture->addRoom(kItemRoom);
    }

    void cleanup() { m_fixture.reset(); }

    void rowsAndLookups()
    {
        QCOMPARE(dao()->nextLocalDataItemId(), qint64(1));
        // Ids 3 and 1 go in out of order, so the selections below show that results are sorted by
        // id.
        dao()->insertOrReplaceLocalDataItem(readTimestampsItem(3));
        dao()->insertOrReplaceLocalDataItem(readTimestampsItem(1));
        // Empty data is stored as NULL and reads back as an empty array, as the checks below show.
        dao()->insertOrReplaceLocalDataItem(LocalDataItem(2, LocalDataItemDataType::TextMessagesReadTimestamps, {}));
        dao()->insertOrReplaceLocalDataItem(LocalDataItem(4, LocalDataItemDataType::Undefined, "other"));
        QCOMPARE(dao()->findLocalDataItemByLocalDataItemId(3), readTimestampsItem(3));
        QCOMPARE(dao()->findLocalDataItemByLocalDataItemId(2).data(), QByteArray());
        QVERIFY(dao()->findLocalDataItemByLocalDataItemId(9).isNull());
        QCOMPARE(m_fixture->rows("SELECT typeof(DATA_TYPE), typeof(DATA) FROM LOCAL_DATA_ITEM ORDER BY "
                                 "LOCAL_DATA_ITEM_ID"),
                 (QList<QStringList>{{"integer", "blob"}, {"integer", "null"}, {"integer", "blob"}, {"integer", "blob"}}));

        const auto idsOf = [](const LocalDataItemList& items) {
            QList<qint64> ids;
            for (const LocalDataItem& item : items)
                ids.append(item.localDataItemId());
            return ids;
        };
        const LocalDataItemDataType type = LocalDataItemDataType::TextMessagesReadTimestamps;
        // A limit of -1 means no limit, 1 keeps the item with the lowest id, and 0 gives none.
        QCOMPARE(idsOf(dao()->selectLocalDataItemsByDataType(type, -1)), (QList<qint64>{1, 2, 3}));
        QCOMPARE(idsOf(dao()->selectLocalDataItemsByDataType(type, 1)), (QList<qint64>{1}));
        QCOMPARE(idsOf(dao()->selectLocalDataItemsByDataType(type, 0)), QList<qint64>());
        QCOMPARE(idsOf(dao()->selectLocalDataItemsByDataType(LocalDataItemDataType::StorageCache, -1)), QList<qint64>());

        dao()->deleteLocalDataItemByLocalDataItemId(2);
        dao()->deleteLocalDataItemByLocalDataItemId(2);
        dao()->deleteLocalDataItemsByDataType(type);
        // Item 4 is of another type, so the deletion by type has to leave it.
        QCOMPARE(itemIds(), (QList<qint64>{4}));
        QVERIFY(triggerNames().isEmpty());
    }

    void dataTypeIsReadByItsLowByte_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<LocalDataItemDataType>("expected");
        QTest::addColumn<QString>("log");
        // 258 is 256 + 2, so its low byte is 2, the stored number of StorageCache. The high part
        // is dropped without a log line, whereas 7 matches no type and is logged.
        QTest::newRow("258") << 258 << LocalDataItemDataType(LocalDataItemDataType::StorageCache) << QString();
        QTest::newRow("7") << 7 << LocalDataItemDataType(LocalDataItemDataType::Undefined)
                           << QStringLiteral("Unexpected");
    }

    void dataTypeIsReadByItsLowByte()
    {
        QFETCH(int, stored);
        QFETCH(LocalDataItemDataType, expected);
        QFETCH(QString, log);
        // Plain SQL, because the DAO takes the enum type and not a raw number such as 258.
        m_fixture->exec(QStringLiteral("INSERT INTO LOCAL_DATA_ITEM VALUES (1, %1, NULL)").arg(stored));
        if (!log.isEmpty())
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(log));
        QCOMPARE(dao()->findLocalDataItemByLocalDataItemId(1).dataType(), expected);
    }

    void snapshotItemInstallsOneTriggerPerTableAndEvent()
    {
        dao()->insertOrReplaceLocalDataItem(readTimestampsItem(1));
        QVERIFY(triggerNames().isEmpty());
        // SQLite's own tables take no trigger (CREATE TRIGGER on them fails).
        m_fixture->exec("ANALYZE");
        // Makes sure that ANALYZE did create its table; without it the write below would not meet
        // an SQLite table at all.
        QVERIFY(!m_fixture->rows("SELECT name FROM sqlite_schema WHERE name = 'sqlite_stat1'").isEmpty());

        dao()->insertOrReplaceLocalDataItem(snapshotItem(2));
        QStringList expected;
        for (const QString& table : WatchedTables) {
            for (const char* event : {"DELETE", "INSERT", "UPDATE"})
                expected.append("ON_" + table + "_ROW_" + event);
        }
        // Building table by table does not give sorted names:
        // ON_ATTACHMENT_DOWNLOAD_TASK_ROW_DELETE sorts before ON_ATTACHMENT_ROW_DELETE, as D comes
        // before R.
        expected.sort();
        QCOMPARE(triggerNames(), expected);
        QCOMPARE(expected.size(), 39);
        QCOMPARE(storage_impl::LocalDataItemDaoImpl::invalidationTriggerName("TEXT_MESSAGE", "UPDATE"),
                 QString("ON_TEXT_MESSAGE_ROW_UPDATE"));

        // Writing the snapshot again runs the CREATE statements again and keeps the item.
        dao()->insertOrReplaceLocalDataItem(snapshotItem(2));
        // Replacing the item under its own id must not set off its removal, and the other item
        // stays too.
        QCOMPARE(itemIds(), (QList<qint64>{1, 2}));
        QCOMPARE(triggerNames().size(), 39);
    }

    void anyRowChangeElsewhereDeletesTheSnapshot_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("user insert") << "INSERT INTO USER (USER_ID, USER_NAME, PASSWORD_HASH, ACCOUNT_STATUS, IS_ADMIN, "
                                        "CREATED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS) VALUES (6, 'u6', '', 0, 0, 1, 1)";
        QTest::newRow("room update") << "UPDATE ROOM SET ROOM_NAME = 'renamed'";
        QTest::newRow("membership insert") << "INSERT INTO USER_TO_ROOM_RELATION (USER_ID, ROOM_ID) VALUES (5, 1)";
        // This row and the next two are keywords and not SQL: the test maps them to DAO calls, so
        // that the writes of the DAOs are covered as well as plain statements.
        QTest::newRow("id counter") << "id counter";
        QTest::newRow("text message") << "text message";
        QTest::newRow("session snapshot") << "session snapshot";
        // Needs a picture row to delete, which the test inserts beforehand.
        QTest::newRow("picture delete") << "DELETE FROM USER_PICTURE";
    }

    void anyRowChangeElsewhereDeletesTheSnapshot()
    {
        QFETCH(QString, change);
        // Has to come before the snapshot is written: USER_PICTURE is watched, so a later insert
        // would itself delete the snapshot.
        m_fixture->exec("INSERT INTO USER_PICTURE (USER_ID, CREATED_UTC_MILLIS, LAST_MODIFIED_UTC_MILLIS) VALUES (5, 1, 1)");
        dao()->insertOrReplaceLocalDataItem(readTimestampsItem(1));
        dao()->insertOrReplaceLocalDataItem(snapshotItem(2));
        storage_test::runEventLoopTurn();
        // Both items are still there before the change, so the loss seen at the end can only come
        // from the change.
        QCOMPARE(itemIds(), (QList<qint64>{1, 2}));

        // Taking an id writes to ID_COUNTER, a watched table, so even this call costs the
        // snapshot.
        if (change == "id counter")
            dao()->nextLocalDataItemId();
        else if (change == "text message")
            m_fixture->storage().textMessageDao()->insertTextMessage(storage_test::textMessage(1, kItemUser, kItemRoom));
        else if (change == "session snapshot")
            m_fixture->storage().userSessionSnapshotDao()->insertUserSessionSnapshot(
                UserSessionSnapshot(QByteArray(32, '\x01'), kItemUser, UserSessionSnapshotProperties(), 1));
        else
            m_fixture->exec(change);
        // The triggers delete by type: the read timestamps item 1 survives every change.
        QCOMPARE(itemIds(), (QList<qint64>{1}));
    }

    void triggersOutliveTheRunAndGoWithTheSnapshotItems()
    {
        dao()->insertOrReplaceLocalDataItem(snapshotItem(1));
        storage_test::runEventLoopTurn();
        m_fixture->reopen();
        // Triggers are part of the schema in the database file, so a new connection finds them
        // without any item being written.
        QCOMPARE(triggerNames().size(), 39);

        // Deleting the item by id leaves the triggers: a later item is still removed.
        dao()->deleteLocalDataItemByLocalDataItemId(1);
        dao()->insertOrReplaceLocalDataItem(LocalDataItem(5, LocalDataItemDataType::StorageCache, "again"));
        QCOMPARE(triggerNames().size(), 39);
        // Item 5 goes although it is not the item that first installed the triggers: they are not
        // tied to one id.
        m_fixture->exec("UPDATE ROOM SET ROOM_NAME = 'x'");
        QCOMPARE(itemIds(), QList<qint64>());

        // Deleting by type drops them: other tables no longer touch the items.
        dao()->insertOrReplaceLocalDataItem(snapshotItem(6));
        dao()->deleteLocalDataItemsByDataType(LocalDataItemDataType::StorageCache);
        QVERIFY(triggerNames().isEmpty());
        // Written with plain SQL, since an insert through the DAO would install the triggers
        // again. Type 2 is StorageCache, so item 7 would vanish on the next change if a trigger
        // were left.
        m_fixture->exec("INSERT INTO LOCAL_DATA_ITEM VALUES (7, 2, NULL)");
        m_fixture->exec("UPDATE ROOM SET ROOM_NAME = 'y'");
        QCOMPARE(itemIds(), (QList<qint64>{7}));
        storage_test::runEventLoopTurn();
        m_fixture->reopen();
        // The removal of the triggers lasts across a reopen just as their installation does.
        QVERIFY(triggerNames().isEmpty());
    }

    void saveOrderOfTheStorageCacheKeepsTheNewSnapshot()
    {
        // The id is taken while the argument is built, before the insert installs the triggers, so
        // this first item is not hit by its own counter write.
        dao()->insertOrReplaceLocalDataItem(snapshotItem(dao()->nextLocalDataItemId()));
        // Shutdown: delete the old items, take the id, then write.
        dao()->deleteLocalDataItemsByDataType(LocalDataItemDataType::StorageCache);
        // The id must be taken before the new snapshot is written: the counter write that follows
        // a snapshot deletes it.
        const qint64 id = dao()->nextLocalDataItemId();
        dao()->insertOrReplaceLocalDataItem(snapshotItem(id));
        storage_test::runEventLoopTurn();
        QCOMPARE(itemIds(), QList<qint64>{id});
        // The first snapshot used 1, and deleting it does not turn the counter back.
        QCOMPARE(id, qint64(2));
    }
};

KORVEL_TEST_CLASS(tst_LocalDataItemDao)
#include "tst_localdataitemdao.moc"
