// The per-room caches of derived data over the SQL text message DAO on a real file: the
// id-to-last-modified maps, the summary checksums by page size and the room authors. Each is read
// once per room and then follows the writes it is told of.

#include <test_support/TestMain.h>

#include "StoredTextMessages.h"
#include "TextMessageTestData.h"

#include <storage_cache/impl/EntityIdToLastModifiedCache.h>
#include <storage_cache/impl/SummaryChecksumCache.h>
#include <storage_cache/impl/UserIdsByRoomIdCache.h>

#include <storage/StorageException.h>
#include <storage/TextMessageDao.h>

#include <persistent_data_entities/EntityPageList.h>

#include <QTest>

#include <memory>

using namespace storage_cache_impl;
using namespace storage_test;

// Drives three caches through loads, reported writes and clears, checking both the values returned
// and the number of SQL reads behind them. Before each test init builds a new store with the same
// four messages, and the test puts its own cache over that store's DAO. The caches do not watch
// the DAO, so a test reports a write by calling the cache's own hook. Some tests report a write
// without making it in the database, so a correct answer afterwards can have come only from
// memory.
class tst_PerRoomCaches : public QObject
{
    Q_OBJECT

private:
    // Owns the database and the DAO; m_dao is borrowed from it and dangles once cleanup has run,
    // until the next init sets it again.
    std::unique_ptr<StoredTextMessages> m_stored;
    TextMessageDao* m_dao = nullptr;

    // The checksum cache computes from the same per-room map statement, so this counter serves its
    // tests too.
    int roomMapReads() const { return m_stored->reads(LastModifiedMapSql); }
    int authorsReads() const { return m_stored->reads(AuthorsSql); }

private Q_SLOTS:
    // Rooms 1 and 2 with messages by users 10, 11 and 12; room 3 is empty. User 9 has none yet.
    void init()
    {
        // The arguments of message are message id, user id, room id and last-modified time. User 9
        // exists without messages so that authorsFollowWrites can add a new author.
        m_stored = std::make_unique<StoredTextMessages>(
            QList<qint64>{9, 10, 11, 12}, QList<qint64>{1, 2, 3},
            QList<TextMessage>{message(1, 10, 1, 100), message(2, 11, 1, 200), message(3, 10, 1, 300),
                               message(4, 12, 2, 400)});
        m_dao = m_stored->dao();
    }
    void cleanup() { m_stored.reset(); }

    void lastModifiedLoadsOncePerRoom()
    {
        EntityIdToLastModifiedCache cache(m_dao);
        const EntityIdToLastModifiedMap expected{{1, 100}, {2, 200}, {3, 300}};
        QCOMPARE(cache.entityIdToLastModifiedMap(1), expected);
        // Both ends of the range are included. It is cut from the map already loaded, so the read
        // count stays at 1.
        QCOMPARE(cache.entityIdToLastModifiedMap(1, EntityIdRange(2, 3)), (EntityIdToLastModifiedMap{{2, 200}, {3, 300}}));
        QCOMPARE(roomMapReads(), 1);

        // A ranged request counts as the room's load, and an empty result is kept like any other:
        // the size rises to 2 and the unranged request below runs no further read.
        QCOMPARE(cache.entityIdToLastModifiedMap(3, EntityIdRange(1, 100)), EntityIdToLastModifiedMap());
        QCOMPARE(cache.size(), 2);
        QCOMPARE(cache.entityIdToLastModifiedMap(3), EntityIdToLastModifiedMap());
        QCOMPARE(roomMapReads(), 2);
    }

    void lastModifiedFollowsWrites()
    {
        EntityIdToLastModifiedCache cache(m_dao);
        cache.entityIdToLastModifiedMap(1);
        cache.entityIdToLastModifiedMap(2);

        // None of these messages is written to the database, so the maps compared below must come
        // from the hooks.
        cache.onEntityInserted(message(5, 10, 1, 500));
        // A room not loaded is not touched: its next use reads the database.
        cache.onEntityInserted(message(6, 10, 3, 600));
        QCOMPARE(cache.size(), 2);
        // Message 3 moves from room 1 to room 2.
        cache.onEntityUpdated(message(3, 10, 2, 350), message(3, 10, 1, 300));
        cache.onEntityDeleted(message(2, 11, 1, 200));

        // Room 1 had 1, 2 and 3; it gained 5, lost 3 to the move and lost 2 to the deletion. Room
        // 2 had 4 and gained 3 with its new time, 350.
        QCOMPARE(cache.entityIdToLastModifiedMap(1), (EntityIdToLastModifiedMap{{1, 100}, {5, 500}}));
        QCOMPARE(cache.entityIdToLastModifiedMap(2), (EntityIdToLastModifiedMap{{3, 350}, {4, 400}}));
        QCOMPARE(roomMapReads(), 2);

        cache.clear();
        QCOMPARE(cache.size(), 0);
        cache.entityIdToLastModifiedMap(1);
        QCOMPARE(roomMapReads(), 3);
    }

    void lastModifiedFailedLoadLeavesRoomAbsent()
    {
        EntityIdToLastModifiedCache cache(m_dao);
        {
            // The table is out of reach while this object lives. The inner block ends that before
            // the retry below, which must find the table again.
            const StoredTextMessages::HiddenTable hidden(*m_stored);
            QVERIFY_THROWS_EXCEPTION(StorageException, cache.entityIdToLastModifiedMap(1));
            QCOMPARE(hidden.log().texts(QtCriticalMsg).size(), 1);
        }
        // A failed load must not leave an empty map behind, or the room would look empty from then
        // on; the retry gets all three entries.
        QCOMPARE(cache.size(), 0);
        QCOMPARE(cache.entityIdToLastModifiedMap(1).size(), 3);
    }

    void checksumPerPageSize()
    {
        SummaryChecksumCache cache(m_dao);
        const EntityIdToLastModifiedMap room1{{1, 100}, {2, 200}, {3, 300}};
        QCOMPARE(cache.checksum(1, 2), room1.toEntityPageList(2).checksum());
        QCOMPARE(cache.checksum(1, 2).size(), 20);
        QCOMPARE(roomMapReads(), 1);
        QCOMPARE(cache.checksum(1, 2), room1.toEntityPageList(2).checksum());
        QCOMPARE(roomMapReads(), 1);
        // Another page size needs its own read, because the cache keeps the finished checksums and
        // not the map they came from.
        QCOMPARE(cache.checksum(1, 50), room1.toEntityPageList(50).checksum());
        QCOMPARE(roomMapReads(), 2);
        QVERIFY(cache.checksum(1, 2) != cache.checksum(1, 50));
        // The size counts rooms, not checksums: two page sizes of room 1 make one entry.
        QCOMPARE(cache.size(), 1);
    }

    void checksumInvalidation_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("room1Kept");
        QTest::addColumn<bool>("room2Kept");
        QTest::newRow("insert or delete in room 1") << 0 << false << true;
        QTest::newRow("update moving from 1 to 2") << 1 << false << false;
        QTest::newRow("update inside room 2") << 2 << true << false;
        QTest::newRow("clear") << 3 << false << false;
    }

    void checksumInvalidation()
    {
        QFETCH(int, kind);
        QFETCH(bool, room1Kept);
        QFETCH(bool, room2Kept);
        SummaryChecksumCache cache(m_dao);
        // Two checksums for room 1 and one for room 2, so dropping room 1 costs two reads and
        // dropping room 2 costs one.
        cache.checksum(1, 2);
        cache.checksum(1, 3);
        cache.checksum(2, 2);
        QCOMPARE(roomMapReads(), 3);
        switch (kind) {
        // Message 9 is not stored anywhere: invalidation goes by the room id the message carries,
        // not by its presence in the room.
        case 0: cache.invalidateRoomOf(message(9, 10, 1)); break;
        case 1: cache.invalidateRoomsOf(message(3, 10, 2), message(3, 10, 1)); break;
        case 2: cache.invalidateRoomsOf(message(4, 12, 2, 9), message(4, 12, 2)); break;
        case 3: cache.clear(); break;
        }
        cache.checksum(1, 2);
        cache.checksum(1, 3);
        cache.checksum(2, 2);
        // Kind 0 drops room 1 and gives 3 + 2 + 0 = 5 reads, kind 2 drops room 2 and gives 3 + 0 +
        // 1 = 4, and kinds 1 and 3 drop both and give 6.
        QCOMPARE(roomMapReads(), 3 + (room1Kept ? 0 : 2) + (room2Kept ? 0 : 1));
    }

    void checksumSnapshotSection()
    {
        SummaryChecksumCache saved(m_dao);
        saved.checksum(1, 2);
        saved.checksum(1, 3);
        saved.checksum(2, 2);

        SummaryChecksumCache restored(m_dao);
        QVERIFY(restored.fromByteArray(saved.toByteArray()));
        // Both caches share one DAO and one counter, so an unchanged count shows that neither of
        // them went to the database during the comparisons.
        const int reads = roomMapReads();
        QCOMPARE(restored.checksum(1, 2), saved.checksum(1, 2));
        QCOMPARE(restored.checksum(1, 3), saved.checksum(1, 3));
        QCOMPARE(restored.checksum(2, 2), saved.checksum(2, 2));
        QCOMPARE(roomMapReads(), reads);
        QCOMPARE(restored.size(), 2);

        // The inner quotes belong to the logged text. The test fails if this message does not
        // arrive.
        QTest::ignoreMessage(QtCriticalMsg, "\"Cannot create ArgList from QByteArray\"");
        QVERIFY(!restored.fromByteArray(QByteArray("\x08", 1)));
        // Refused bytes leave the earlier content in place: still the two restored rooms.
        QCOMPARE(restored.size(), 2);
        QCOMPARE(SummaryChecksumCache(m_dao).toByteArray(), QByteArray());
    }

    void authorsFollowWrites()
    {
        UserIdsByRoomIdCache cache(m_dao);
        QCOMPARE(cache.userIdsByRoomId(1), (FlatSet<qint64>{10, 11}));
        QCOMPARE(cache.userIdsByRoomId(1), (FlatSet<qint64>{10, 11}));
        QCOMPARE(authorsReads(), 1);

        // A new author is added without a read.
        m_dao->insertTextMessage(message(7, 9, 1));
        cache.add(message(7, 9, 1));
        QCOMPARE(cache.userIdsByRoomId(1), (FlatSet<qint64>{9, 10, 11}));
        QCOMPARE(authorsReads(), 1);

        // A text edit keeps the database keys: nothing changes.
        TextMessage edited = message(2, 11, 1);
        edited.setText("edited");
        cache.update(edited, message(2, 11, 1));
        QCOMPARE(cache.userIdsByRoomId(1), (FlatSet<qint64>{9, 10, 11}));
        QCOMPARE(authorsReads(), 1);

        // User 11's only message there is deleted: the room is computed anew without it.
        m_dao->deleteTextMessageByTextMessageId(2);
        // The message alone does not tell whether user 11 wrote others in the room, so the set is
        // dropped and read again. The row must be deleted first, or that read would still find 11.
        cache.invalidate(message(2, 11, 1));
        QCOMPARE(cache.userIdsByRoomId(1), (FlatSet<qint64>{9, 10}));
        QCOMPARE(authorsReads(), 2);
    }

    void authorsOfMovedMessage()
    {
        UserIdsByRoomIdCache cache(m_dao);
        cache.userIdsByRoomId(1);
        cache.userIdsByRoomId(2);
        QCOMPARE(authorsReads(), 2);
        // Message 2 of user 11 moves to room 2: room 1 is recomputed, room 2 gains the author.
        m_dao->updateTextMessage(message(2, 11, 2));
        // Adding an author to room 2 needs no read, but room 1 may have lost one and is read at
        // its next use, which makes the third read.
        cache.update(message(2, 11, 2), message(2, 11, 1));
        QCOMPARE(cache.userIdsByRoomId(2), (FlatSet<qint64>{11, 12}));
        QCOMPARE(authorsReads(), 2);
        QCOMPARE(cache.userIdsByRoomId(1), (FlatSet<qint64>{10}));
        QCOMPARE(authorsReads(), 3);

        cache.clear();
        QCOMPARE(cache.size(), 0);
    }
};

KORVEL_TEST_CLASS(tst_PerRoomCaches)
#include "tst_perroomcaches.moc"
