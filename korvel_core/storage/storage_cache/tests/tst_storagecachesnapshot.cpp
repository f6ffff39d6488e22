// The storage cache as the server builds it, over a real SQLite file, across runs: what a clean
// shutdown saves, what the next start restores without reading the text message table, and every
// way a stored snapshot is refused (changed database, damaged envelope) with the start going on
// from empty caches. Also the composition itself: its ten caches, the membership listener and a
// destructor that keeps a failed save inside.

#include <test_support/TestMain.h>

#include <test_support/LogCapture.h>
#include "DaoTestSupport.h"
#include "StorageTestSupport.h"

#include <storage_cache/createStorageCache.h>

#include <storage/LocalDataItemDao.h>
#include <storage/StorageException.h>
#include <storage/RoomDao.h>
#include <storage/StorageCache.h>
#include <storage/TextMessageDao.h>
#include <storage/UserDao.h>
#include <storage/UserToRoomRelationDao.h>
#include <storage_impl/StorageEventScope.h>
#include <storage_impl/StorageImpl.h>

#include <persistent_data_entities/DiscussionChart.h>
#include <persistent_data_entities/LocalDataItem.h>
#include <persistent_data_entities/LocalDataItemList.h>
#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/UnreadTextMessagesSummary.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserToRoomRelation.h>
#include <qtaux_core/serialization/ArgList.h>
#include <qtaux_core/serialization/ArgReader.h>

#include <QPointer>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using storage_test::OtherConnection;
using storage_test::SqlStatementLog;
using storage_test::sha1;
using storage_test::textMessage;

namespace
{
// Takes the storage cache through starts and stops over one temporary database file and tells from
// the SQL it runs whether an answer came from a restored snapshot or from the tables. Server owns
// the file and the running cache; the test class fills it, asks for three derived values and
// compares them with the inner SQL storage, which bypasses the caches. Values must be asked for
// before stopping, since the snapshot holds what was in memory. Snapshot items are inspected or
// replaced while the server is stopped, and the next start consumes them.
const QString CannotDeserialize = QStringLiteral("Can't deserialize StorageCacheImpl, app start may slow down");

// The description of ten caches with nothing in them. It is compared after a plain first start and
// again after a refused snapshot, where a section restored halfway would show up as a size other
// than 0.
const QString FreshText = QStringLiteral(
    "StorageCacheImpl[UserCache[0], UserPictureCache[0], RoomCache[], UserToRoomRelationCache[], "
    "TextMessageCache[m_textMessageHash.size()=0, m_textMessageIdToLastModifiedCache.size()=0, "
    "m_unreadTextMessagesSummaryCache.size()=0, m_textMessageSummaryChecksumCache.size()=0, "
    "m_userIdsByRoomIdCache.size()=0, m_discussionChartCache.size()=0, m_issueChartCache.size()=0], "
    "AttachmentCache[m_attachmentHash=AttachmentHash[m_hash.size()=0, m_textMessageIdToAttachmentIdsMap.size()=0], "
    "m_attachmentIdToLastModifiedCache.size()=0, m_attachmentSummaryChecksumCache.size()=0], "
    "AttachmentUploadTaskCache[0], AttachmentDownloadTaskCache[0], LocalDataItemCache[Empty], "
    "ServerPropertyCache[m_hash.size()=0]]");

// "1:[1,3,4] 2:[2,5]": per room the unread ids.
QString summaryText(const UnreadTextMessagesSummary& summary)
{
    // Turned into text so that a failed comparison prints the ids and the expected value can be
    // written out in the test.
    QStringList rooms;
    const UnreadTextMessagesSummary::Map& map = summary.unreadTextMessageIdsByRoomId();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        QStringList ids;
        for (qint64 id : it.value().values())
            ids.append(QString::number(id));
        rooms.append(QString::number(it.key()) + ":[" + ids.join(',') + ']');
    }
    return rooms.join(' ');
}

QByteArray envelope(qint16 version, const QByteArray& payload, const QByteArray& digest)
{
    // The version must go in as a qint16, since the reader asks for that type at index 0. The
    // digest is taken as given, so a test can pair a payload with a wrong digest or none.
    ArgList args;
    args.append(version);
    args.append(payload);
    args.append(digest);
    return args.toByteArray();
}

QByteArray payloadOf(const QByteArray& envelopeBytes)
{
    // The reader moves forward one element per call, so the version has to be read, and dropped,
    // before the payload.
    ArgReader reader(envelopeBytes);
    reader.readInt16();
    return reader.readByteArray();
}

// One database file and the storage cache over it, started and stopped as the server does.
class Server
{
public:
    // m_path is computed from m_dir, so m_dir has to be declared before it. The file itself does
    // not exist until the first start.
    Server() : m_path(m_dir.filePath(QStringLiteral("korvel.db"))) {}
    // Stops first, so the database is closed before QTemporaryDir removes the directory with the
    // file in it.
    ~Server() { stop(); }

    const QString& path() const { return m_path; }
    // Valid between start and stop only; the same holds for sql() and log().
    StorageCache& storage() { return *m_storage; }
    // The SQL storage inside, for what the database itself answers.
    StorageImpl& sql() { return *m_sql; }
    SqlStatementLog& log() { return *m_log; }

    // Statements watched from before the storage cache is built, so its restore is seen too.
    void start()
    {
        // Created without a parent and handed to the storage cache below, which becomes its owner.
        // The log needs the open connection, so it comes after this line, and it has to exist
        // before createStorageCache to catch the restore.
        m_sql = new StorageImpl(m_path, nullptr);
        m_log = std::make_unique<SqlStatementLog>(m_path);
        m_storage.reset(createStorageCache(m_sql, nullptr));
    }

    void stop()
    {
        // The log goes while the connection it watches is still open. Resetting m_storage is the
        // clean shutdown: its destructor saves the snapshot and deletes the inner storage, so
        // m_sql would dangle if it were not set to null.
        m_log.reset();
        m_storage.reset();
        m_sql = nullptr;
    }

    // The statements run since the last clear that read the text message table.
    QStringList textMessageReads() const
    {
        QStringList reads;
        // Goes by the statement text, so inserts and updates of the table do not count, while a
        // select from it does.
        for (const QString& statement : m_log->statements()) {
            if (statement.contains(QLatin1String("FROM TEXT_MESSAGE")))
                reads.append(statement);
        }
        return reads;
    }

    // While stopped: the stored snapshot items, ascending by id, as the SQL storage reads them.
    LocalDataItemList snapshotItems()
    {
        // A second storage on the same path. The connection is named after the path, so this must
        // not overlap with a running server; it closes when the function returns.
        StorageImpl storage(m_path, nullptr);
        return storage.localDataItemDao()->selectLocalDataItemsByDataType(LocalDataItemDataType::StorageCache, -1);
    }

    // While stopped: replaces the stored snapshot items (through the SQL storage, which touches no
    // other table, so the items stay valid).
    void replaceSnapshotItems(const QList<LocalDataItem>& items)
    {
        StorageImpl storage(m_path, nullptr);
        // The old items go first, so the given list is exactly what the next start finds. The ids
        // are those in the given items, which lets a test choose which one is highest.
        storage.localDataItemDao()->deleteLocalDataItemsByDataType(LocalDataItemDataType::StorageCache);
        for (const LocalDataItem& item : items)
            storage.localDataItemDao()->insertOrReplaceLocalDataItem(item);
    }

    // While running: the snapshot items that the start left, once the batch is committed.
    qint64 committedSnapshotItemCount()
    {
        // Writes are gathered in a transaction that is committed from the event loop. Without this
        // turn the other connection would still see the items as they were before the start
        // deleted them.
        storage_test::runEventLoopTurn();
        OtherConnection other(m_path);
        return other.count(QStringLiteral("LOCAL_DATA_ITEM WHERE DATA_TYPE = 2"));
    }

private:
    // Declared first and so destroyed last, after everything that may hold the file open.
    QTemporaryDir m_dir;
    QString m_path;
    // Not owned here: the storage cache deletes it.
    StorageImpl* m_sql = nullptr;
    std::unique_ptr<SqlStatementLog> m_log;
    std::unique_ptr<StorageCache> m_storage;
};
}

class tst_StorageCacheSnapshot : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<Server> m_server;

    Server& server() { return *m_server; }
    TextMessageDao* messages() { return server().storage().textMessageDao(); }

    // Users 1 to 3 and rooms 1 and 2: user 1 is in both rooms, user 2 in room 1, user 3 in room 2.
    // Messages 1, 3 (a reply to 1) and 4 in room 1, 2 and 5 (a reply to 2) in room 2; user 1
    // wrote only message 4.
    void fill()
    {
        // Needs a started server and a database not filled before. It writes through the caching
        // DAOs, not the SQL storage, so the caches learn of the rows.
        Storage& storage = server().storage();
        for (qint64 userId : {1, 2, 3})
            storage.userDao()->insertOrReplaceUser(User(userId, QStringLiteral("user%1").arg(userId), "hash",
                                                        UserStatus::Active, false, UserProperties(), 1, 1));
        for (qint64 roomId : {1, 2})
            storage.roomDao()->insertOrReplaceRoom(
                Room(roomId, RoomType::Public, QStringLiteral("room%1").arg(roomId), RoomProperties(), 1, 1));
        const QList<std::pair<qint64, qint64>> memberships = {{1, 1}, {1, 2}, {2, 1}, {3, 2}};
        for (const auto& [userId, roomId] : memberships)
            storage.userToRoomRelationDao()->insertOrReplaceUserToRoomRelation(
                UserToRoomRelation(userId, roomId, UserToRoomRelationProperties()));
        // The arguments are message id, user id, room id, the id of the message replied to (0 for
        // none) and a time. User 1's own message 4 still appears in that user's unread ids, as the
        // expected texts show.
        messages()->insertTextMessage(textMessage(1, 2, 1, 0, 1001));
        messages()->insertTextMessage(textMessage(2, 3, 2, 0, 1002));
        messages()->insertTextMessage(textMessage(3, 2, 1, 1, 1003));
        messages()->insertTextMessage(textMessage(4, 1, 1, 0, 1004));
        messages()->insertTextMessage(textMessage(5, 3, 2, 2, 1005));
    }

    // What the snapshot holds: user 1's unread summary, room 1's chart and a checksum of room 1.
    struct Derived
    {
        // One value for each section of the snapshot payload, so comparing a Derived before and
        // after a restart covers all three sections.
        UnreadTextMessagesSummary summary;
        DiscussionChart chart;
        QByteArray checksum;
    };

    Derived askDerived()
    {
        // Asking also loads the caches, so this call decides what the next shutdown has to save.
        // The checksum is for pages of 2 messages.
        return {messages()->unreadTextMessagesSummaryByUserId(1), messages()->discussionChartByRoomId(1),
                messages()->textMessageSummaryChecksumByRoomId(1, 2)};
    }

    // A first run that fills the database, asks for the derived data and shuts down cleanly.
    Derived firstRun()
    {
        // Leaves the server stopped with one snapshot item in the file, which is the starting
        // point of the damage and change tests.
        server().start();
        fill();
        const Derived derived = askDerived();
        server().stop();
        return derived;
    }

    void compareWithTheDatabase(const Derived& derived)
    {
        // These calls read the text message table themselves, so a test that counts reads has to
        // do so before calling this. A failed QCOMPARE leaves only this helper; the calling test
        // is marked failed but runs on.
        TextMessageDao* sql = server().sql().textMessageDao();
        QCOMPARE(derived.summary, sql->unreadTextMessagesSummaryByUserId(1));
        QCOMPARE(derived.chart, sql->discussionChartByRoomId(1));
        QCOMPARE(derived.checksum, sql->textMessageSummaryChecksumByRoomId(1, 2));
    }

private Q_SLOTS:
    // A new Server means a new directory, so no snapshot is carried over from one test to the
    // next.
    void init() { m_server = std::make_unique<Server>(); }
    void cleanup() { m_server.reset(); }

    void aFreshStorageCache()
    {
        // Built by hand instead of through Server::start, so that the inner DAO can be fetched
        // before the handover and the logs cover the construction alone.
        StorageImpl* sql = new StorageImpl(server().path(), nullptr);
        UserSessionSnapshotDao* sessions = sql->userSessionSnapshotDao();
        QPointer<StorageImpl> inner(sql);
        std::unique_ptr<StorageCache> storage;
        {
            SqlStatementLog log(server().path());
            LogCapture captured;
            storage.reset(createStorageCache(sql, nullptr));
            QCOMPARE(captured.lines().size(), 0);
            // Nothing stored, so nothing to delete.
            QCOMPARE(log.statements().size(), 1);
        }
        // Ownership goes through the QObject parent, which is why the inner storage can be created
        // without one.
        QCOMPARE(sql->parent(), storage.get());
        QCOMPARE(storage->toString(), FreshText);
        QCOMPARE(storage->databaseFilePathName(), server().path());
        // The session snapshot DAO is passed through from the inner storage unchanged. The user
        // and local data item DAOs are the cache's own objects, so callers reach the caches and
        // not the SQL behind them.
        QCOMPARE(storage->userSessionSnapshotDao(), sessions);
        QCOMPARE(storage->userDao(), storage->userDao());
        QVERIFY(static_cast<void*>(storage->userDao()) != static_cast<void*>(sql->userDao()));
        QVERIFY(static_cast<void*>(storage->localDataItemDao()) != static_cast<void*>(sql->localDataItemDao()));

        storage.reset();
        // The inner storage went with it, and with it the connection.
        QVERIFY(inner.isNull());
        // The connection name is the file path; a leftover connection would clash with the next
        // storage opened on the same file.
        QVERIFY(!QSqlDatabase::contains(server().path()));
    }

    void theEnvelopeOfAnEmptyCache()
    {
        server().start();
        server().stop();
        const LocalDataItemList items = server().snapshotItems();
        // A shutdown stores an item even when there was nothing to cache.
        QCOMPARE(items.size(), 1);
        // Three empty sections: unread summaries, discussion charts, summary checksums.
        const QByteArray payload = QByteArray::fromHex("180000000018000000001800000000");
        // The version 1 is a type byte and two bytes, low byte first. The payload length 15 is 0f,
        // and the digest length 20, the size of a SHA-1, is 14.
        const QByteArray expected = QByteArray::fromHex("040100") + QByteArray::fromHex("180f000000") + payload
                                  + QByteArray::fromHex("1814000000") + sha1(payload);
        QCOMPARE(items.first().data().toHex(), expected.toHex());
    }

    void aCleanShutdownAndStartRestoreWithoutRecomputing()
    {
        const Derived before = firstRun();
        QCOMPARE(summaryText(before.summary), QString("1:[1,3,4] 2:[2,5]"));
        QCOMPARE(server().snapshotItems().size(), 1);

        LogCapture captured;
        server().start();
        // The start deletes the item it restored from. Left in the file, it would still be there
        // after a run that ended without saving.
        QCOMPARE(server().committedSnapshotItemCount(), qint64(0));
        // Drops the statements of the start itself, so the reads counted below belong to
        // askDerived alone.
        server().log().clear();
        const Derived after = askDerived();
        QVERIFY2(server().textMessageReads().isEmpty(), qPrintable(server().textMessageReads().join('\n')));
        QCOMPARE(after.summary, before.summary);
        QCOMPARE(after.chart, before.chart);
        QCOMPARE(after.checksum, before.checksum);
        // What was not in the snapshot is computed as before: the count above does see reads.
        messages()->unreadTextMessagesSummaryByUserId(2);
        QVERIFY(!server().textMessageReads().isEmpty());
        QCOMPARE(captured.texts(QtCriticalMsg), QStringList());
        // Equality with the first run shows that the snapshot was carried over; this shows that it
        // also agrees with the rows as they are now.
        compareWithTheDatabase(after);
    }

    void aRowChangedBetweenRunsMakesTheStartRecompute_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("unread");
        // The new row copies user 2 and room 1 from message 1 under id 100, so 100 joins room 1's
        // unread ids.
        QTest::newRow("message inserted")
            << "INSERT INTO TEXT_MESSAGE SELECT 100, USER_ID, ROOM_ID, 0, TEXT_MESSAGE_TYPE, TEXT_MARKUP_TYPE, "
               "TEXT_MESSAGE_TEXT, PROPERTIES, 2000, 2000 FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_ID = 1"
            << "1:[1,3,4,100] 2:[2,5]";
        QTest::newRow("membership deleted") << "DELETE FROM USER_TO_ROOM_RELATION WHERE USER_ID = 1 AND ROOM_ID = 2"
                                            << "1:[1,3,4]";
        // A new room name leaves the unread ids as they were, yet the snapshot must go as well:
        // the test expects reads after this change too.
        QTest::newRow("room renamed") << "UPDATE ROOM SET ROOM_NAME = 'renamed' WHERE ROOM_ID = 2"
                                      << "1:[1,3,4] 2:[2,5]";
    }

    void aRowChangedBetweenRunsMakesTheStartRecompute()
    {
        QFETCH(QString, change);
        QFETCH(QString, unread);
        firstRun();
        {
            // The block closes the second connection before the file is opened again below.
            OtherConnection other(server().path());
            other.exec(change);
        }
        // The item is gone before any storage cache has been started again, so the next start has
        // nothing to restore and the old values cannot come back.
        QCOMPARE(server().snapshotItems().size(), 0);

        server().start();
        const Derived after = askDerived();
        QVERIFY(!server().textMessageReads().isEmpty());
        QCOMPARE(summaryText(after.summary), unread);
        compareWithTheDatabase(after);
        server().stop();
        // The recomputed values are saved in turn, so one change costs one slow start and not
        // every later one.
        QCOMPARE(server().snapshotItems().size(), 1);
    }

    void ofTwoSnapshotItemsTheHigherIdIsRestoredAndBothGo_data()
    {
        QTest::addColumn<bool>("higherIsSound");
        QTest::newRow("higher sound, lower damaged") << true;
        QTest::newRow("higher damaged, lower sound") << false;
    }

    void ofTwoSnapshotItemsTheHigherIdIsRestoredAndBothGo()
    {
        QFETCH(bool, higherIsSound);
        const Derived before = firstRun();
        const LocalDataItem stored = server().snapshotItems().first();
        const QByteArray damaged("damaged");
        const qint64 higherId = stored.localDataItemId() + 10;
        // Exactly one of the two items is sound. Which one it is shows whether the start chooses
        // by id or by trying until one fits.
        server().replaceSnapshotItems(
            {LocalDataItem(stored.localDataItemId(), LocalDataItemDataType::StorageCache, higherIsSound ? damaged : stored.data()),
             LocalDataItem(higherId, LocalDataItemDataType::StorageCache, higherIsSound ? stored.data() : damaged)});
        QCOMPARE(server().snapshotItems().size(), 2);

        LogCapture captured;
        server().start();
        QCOMPARE(server().committedSnapshotItemCount(), qint64(0));
        server().log().clear();
        const Derived after = askDerived();
        // With the higher item sound, the lower one is not even parsed, or its damage would be
        // logged.
        if (higherIsSound) {
            QCOMPARE(captured.texts(QtCriticalMsg), QStringList());
            QVERIFY(server().textMessageReads().isEmpty());
        } else {
            // With the higher item damaged there is no falling back to the lower one: the caches
            // stay empty and the values are read from the tables.
            QCOMPARE(captured.texts(QtCriticalMsg),
                     (QStringList{"\"Cannot create ArgList from QByteArray\"", CannotDeserialize}));
            QVERIFY(!server().textMessageReads().isEmpty());
        }
        QCOMPARE(after.summary, before.summary);
        QCOMPARE(after.chart, before.chart);
    }

    void aDamagedSnapshotIsRefused_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QStringList>("expected");
        // The first message names the check that refused the bytes, the second comes from the
        // storage cache giving up. Both the order and the number of messages are compared.
        QTest::newRow("payload byte") << "payload byte" << QStringList{"Checksum mismatch", CannotDeserialize};
        QTest::newRow("version 2") << "version 2"
                                   << QStringList{"Wrong serialization version: 2 ,  1 expected", CannotDeserialize};
        QTest::newRow("not an ArgList") << "not an ArgList"
                                        << QStringList{"\"Cannot create ArgList from QByteArray\"", CannotDeserialize};
        QTest::newRow("truncated") << "truncated"
                                   << QStringList{"\"Cannot create ArgList from QByteArray\"", CannotDeserialize};
        // No bytes parse as a list without elements, so the failure comes at the first read and
        // not while the list is created, unlike the two rows above.
        QTest::newRow("empty") << "empty" << QStringList{"\"Cannot read qint16 by index 0\"", CannotDeserialize};
        QTest::newRow("no digest") << "no digest" << QStringList{"\"Cannot read QByteArray by index 2\"", CannotDeserialize};
        // A sound envelope around bytes that are no payload: the text message cache says why.
        QTest::newRow("payload no ArgList") << "payload no ArgList" << QStringList{QString(), CannotDeserialize};
    }

    void aDamagedSnapshotIsRefused()
    {
        QFETCH(QString, damage);
        QFETCH(QStringList, expected);
        const Derived before = firstRun();
        const LocalDataItem stored = server().snapshotItems().first();
        const QByteArray payload = payloadOf(stored.data());
        QByteArray bytes = stored.data();
        // Each branch breaks one thing and leaves the checks before it satisfied. The flipped bit
        // keeps all lengths intact, so the digest has to catch it. Version 2 and the junk payload
        // carry a correct digest. Chopping 5 bytes leaves 15 of the 20 digest bytes announced. The
        // cut for the missing digest keeps 3 bytes of version, 5 of type and length, and the
        // payload, so it ends exactly between two elements.
        if (damage == "payload byte")
            bytes[8] = char(bytes[8] ^ 0x01); // the first payload byte, after 04 01 00 18 and the length
        else if (damage == "version 2")
            bytes = envelope(2, payload, sha1(payload));
        else if (damage == "not an ArgList")
            bytes = QByteArray("\xff not an ArgList");
        else if (damage == "truncated")
            bytes.chop(5);
        else if (damage == "empty")
            bytes.clear();
        else if (damage == "no digest")
            bytes = envelope(1, payload, {}).left(3 + 5 + payload.size());
        else if (damage == "payload no ArgList")
            bytes = envelope(1, "\xff junk", sha1("\xff junk"));
        server().replaceSnapshotItems({LocalDataItem(stored.localDataItemId(), LocalDataItemDataType::StorageCache, bytes)});

        LogCapture captured;
        server().start();
        QStringList critical = captured.texts(QtCriticalMsg);
        QCOMPARE(critical.size(), expected.size());
        // An empty expected text stands for a message that must be there but whose wording is not
        // compared; it is blanked so that the lists can be compared whole.
        for (int i = 0; i < expected.size(); ++i) {
            if (expected[i].isEmpty())
                critical[i].clear();
        }
        QCOMPARE(critical, expected);
        // Every cache is empty, the item is gone, and the data is computed from the database.
        QCOMPARE(server().storage().toString(), FreshText);
        QCOMPARE(server().committedSnapshotItemCount(), qint64(0));
        const Derived after = askDerived();
        QVERIFY(!server().textMessageReads().isEmpty());
        QCOMPARE(after.summary, before.summary);
        compareWithTheDatabase(after);
    }

    void aFourthEnvelopeElementIsIgnored()
    {
        const Derived before = firstRun();
        const LocalDataItem stored = server().snapshotItems().first();
        // The digest covers the payload alone and the elements are read by position, so one more
        // at the end changes neither.
        ArgList args;
        QVERIFY(ArgList::fromByteArray(stored.data(), &args));
        args.append(qint32(7));
        server().replaceSnapshotItems({LocalDataItem(stored.localDataItemId(), LocalDataItemDataType::StorageCache, args.toByteArray())});

        LogCapture captured;
        server().start();
        server().log().clear();
        const Derived after = askDerived();
        QCOMPARE(captured.texts(QtCriticalMsg), QStringList());
        QVERIFY(server().textMessageReads().isEmpty());
        QCOMPARE(after.summary, before.summary);
        QCOMPARE(after.chart, before.chart);
    }

    void exactlyOneSnapshotItemAfterEachShutdown()
    {
        qint64 previousId = 0;
        // Run 0 computes from the tables, run 1 restores and then changes a message, and run 2
        // restores what run 1 saved and saves it again.
        for (int run = 0; run < 3; ++run) {
            server().start();
            if (run == 0)
                fill();
            // Asked before message 6 is inserted, so the insert meets a summary already in memory
            // and has to patch it; the patched summary is what gets saved.
            askDerived();
            if (run == 1)
                messages()->insertTextMessage(textMessage(6, 2, 1, 0, 1006));
            server().stop();
            const LocalDataItemList items = server().snapshotItems();
            QCOMPARE(items.size(), 1);
            // A new snapshot gets a higher id even though the previous item was deleted at the
            // start. The restore takes the highest id, so the latest save wins.
            QVERIFY(items.first().localDataItemId() > previousId);
            previousId = items.first().localDataItemId();
        }
        server().start();
        server().log().clear();
        // Id 6 comes from the snapshot, as the check for reads below shows, so the patch made in
        // run 1 survived two shutdowns.
        QCOMPARE(summaryText(messages()->unreadTextMessagesSummaryByUserId(1)), QString("1:[1,3,4,6] 2:[2,5]"));
        QVERIFY(server().textMessageReads().isEmpty());
    }

    void aMembershipChangeDropsTheUnreadSummary()
    {
        server().start();
        fill();
        TextMessageDao* sql = server().sql().textMessageDao();
        UserToRoomRelationDao* memberships = server().storage().userToRoomRelationDao();
        // Both summaries have to be in memory before the memberships change; otherwise the
        // comparisons below would pass without anything having been dropped.
        QCOMPARE(summaryText(messages()->unreadTextMessagesSummaryByUserId(1)), QString("1:[1,3,4] 2:[2,5]"));
        QCOMPARE(summaryText(messages()->unreadTextMessagesSummaryByUserId(2)), QString("1:[1,3,4]"));

        // One change of each kind: user 1 leaves room 2 and user 2 joins it.
        memberships->deleteUserToRoomRelationByUserIdAndRoomId(1, 2);
        memberships->insertOrReplaceUserToRoomRelation(UserToRoomRelation(2, 2, UserToRoomRelationProperties()));
        for (qint64 userId : {1, 2})
            QCOMPARE(messages()->unreadTextMessagesSummaryByUserId(userId), sql->unreadTextMessagesSummaryByUserId(userId));
        QCOMPARE(summaryText(messages()->unreadTextMessagesSummaryByUserId(1)), QString("1:[1,3,4]"));
        // The older messages of a room joined count as unread, as the database counts them.
        QCOMPARE(summaryText(messages()->unreadTextMessagesSummaryByUserId(2)), QString("1:[1,3,4] 2:[2,5]"));

        // What the next run restores is the summary after the change.
        server().stop();
        server().start();
        server().log().clear();
        QCOMPARE(summaryText(messages()->unreadTextMessagesSummaryByUserId(2)), QString("1:[1,3,4] 2:[2,5]"));
        QVERIFY(server().textMessageReads().isEmpty());
    }

    void anEventRolledBackLeavesNothingInMemory()
    {
        // The savepoint undoes the event's writes in the database; what the caches patched after
        // each write must go too, or it would be served, and saved in the next snapshot.
        server().start();
        fill();
        // Loads the summary, so that the insert inside the event has something in memory to patch.
        const QString before = summaryText(messages()->unreadTextMessagesSummaryByUserId(1));
        try {
            // Takes both storages: the inner one holds the savepoint, the outer one the caches
            // that must forget the event's writes. Leaving the block by the exception rolls back.
            StorageEventScope scope(&server().sql(), &server().storage());
            server().storage().userDao()->insertOrReplaceUser(
                User(9, "user9", "hash", UserStatus::Active, false, UserProperties(), 1, 1));
            messages()->insertTextMessage(textMessage(6, 2, 1, 0, 1006));
            // Within the event the cache does serve the new message, so the later absence of 6 is
            // the work of the rollback.
            QCOMPARE(summaryText(messages()->unreadTextMessagesSummaryByUserId(1)), QString("1:[1,3,4,6] 2:[2,5]"));
            throw StorageException("handler", "failed");
        } catch (const StorageException&) {
        }
        // The first line asks the database, the second the cache. A user left in memory would make
        // only the second one fail.
        QVERIFY(server().sql().userDao()->findUserByUserId(9).isNull());
        QVERIFY(server().storage().userDao()->findUserByUserId(9).isNull());
        QVERIFY(messages()->findTextMessageByTextMessageId(6).isNull());
        QCOMPARE(summaryText(messages()->unreadTextMessagesSummaryByUserId(1)), before);
        // Message 6 would also have changed the room's chart, so the chart is checked against the
        // tables too.
        QCOMPARE(messages()->discussionChartByRoomId(1), server().sql().textMessageDao()->discussionChartByRoomId(1));

        // An event that only read rolls nothing back and keeps what memory holds.
        server().log().clear();
        {
            StorageEventScope scope(&server().sql(), &server().storage());
            messages()->unreadTextMessagesSummaryByUserId(1);
            // Nothing was written since the scope began, so there is nothing in memory to
            // distrust. Dropping the caches here would make the next request read the table.
            scope.rollBack();
        }
        messages()->unreadTextMessagesSummaryByUserId(1);
        QVERIFY(server().textMessageReads().isEmpty());
    }

    void aFailedSaveStaysInsideTheDestructor()
    {
        server().start();
        fill();
        // Commits the rows of fill first. SQLite allows one writer at a time, so an open batch
        // would keep the other connection from creating the trigger.
        storage_test::runEventLoopTurn();
        {
            OtherConnection other(server().path());
            // Makes any insert into the item table fail, while the other tables stay writable, so
            // just the save of the snapshot is hit.
            other.exec("CREATE TRIGGER REFUSE_SNAPSHOT BEFORE INSERT ON LOCAL_DATA_ITEM BEGIN SELECT RAISE(ABORT, "
                       "'snapshot refused'); END");
        }
        QPointer<StorageImpl> inner(&server().sql());
        LogCapture captured;
        // An exception that left the destructor would end the process, so reaching the next line
        // is already part of the result.
        server().stop();
        // The inner storage is deleted although the save before it failed.
        QVERIFY(inner.isNull());
        const QStringList critical = captured.texts(QtCriticalMsg);
        QVERIFY2(!critical.isEmpty(), "nothing logged");
        // Looks at the last message, since others may precede it. The leading quote belongs to the
        // logged text.
        QVERIFY2(critical.last().startsWith("\"StorageException at storage_impl::LocalDataItemDaoImpl::"
                                            "insertOrReplaceLocalDataItem:"),
                 qPrintable(critical.join('\n')));
        QVERIFY(critical.last().contains("snapshot refused"));
        // The rows written before are committed all the same.
        OtherConnection other(server().path());
        QCOMPARE(other.count("TEXT_MESSAGE"), qint64(5));
        // The refused insert leaves no partial item, so a later start would begin with empty
        // caches.
        QCOMPARE(other.count("LOCAL_DATA_ITEM WHERE DATA_TYPE = 2"), qint64(0));
    }
};

KORVEL_TEST_CLASS(tst_StorageCacheSnapshot)
#include "tst_storagecachesnapshot.moc"
