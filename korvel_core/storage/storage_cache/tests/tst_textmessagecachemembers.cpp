// The derived-data members of the text message cache over a real SQLite file: unread summaries,
// discussion charts and issue charts, patched on each write to what the SQL DAO computes afresh,
// and the snapshot sections of the first two, refused whole when any part does not read.

#include <test_support/TestMain.h>

#include <test_support/LogCapture.h>
#include "DaoTestSupport.h"
#include "StorageCacheFixture.h"
#include "StorageTestSupport.h"
#include "TextMessageTestData.h"

#include <storage_cache/impl/DiscussionChartCache.h>
#include <storage_cache/impl/IssueChartCache.h>
#include <storage_cache/impl/UnreadTextMessagesSummaryCache.h>

#include <storage/RoomDao.h>
#include <storage/TextMessageDao.h>

#include <persistent_data_entities/DiscussionChart.h>
#include <persistent_data_entities/EntityIdRange.h>
#include <persistent_data_entities/IssueChart.h>
#include <persistent_data_entities/IssueFilter.h>
#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/UnreadTextMessagesSummary.h>

#include <qtaux_core/serialization/ArgList.h>

#include <QTest>

#include <functional>
#include <memory>

using namespace storage_cache_impl;
using namespace storage_test;

namespace
{
// Exercises the unread summary, discussion chart and issue chart caches directly on the SQL DAO,
// without the text message cache around them. A write test changes the database through m_sql
// first and then calls the matching notification on the cache, in that order, just as the caller
// of these classes has to. The patched result is compared with one the DAO computes from the
// tables, while a statement log shows that it came from memory. Snapshot tests build sections by
// hand with argListOf() to reach repeated and damaged content that a cache would not write itself.
QByteArray argListOf(const std::function<void(ArgList*)>& fill)
{
    ArgList args;
    fill(&args);
    return args.toByteArray();
}

// The bytes of one element of the unread section: one user, with the unread message ids listed
// under each room id.
QByteArray summaryBytes(qint64 userId, const UnreadTextMessagesSummary::Map& map)
{
    return UnreadTextMessagesSummary(userId, map).toByteArray();
}
}

class tst_TextMessageCacheMembers : public QObject
{
    Q_OBJECT

private:
    // Owns the database. Each test creates its own cache on top of it, so no held entries carry
    // over.
    std::unique_ptr<StorageCacheFixture> m_fixture;
    // Borrowed from the fixture and set by build(). Writes made through it are unknown to the
    // caches until a test reports them.
    TextMessageDao* m_sql = nullptr;

    // Users 1 to 4 and rooms 1 to 3. User 1 is in rooms 1 and 2, user 2 in room 1, user 3 in
    // rooms 2 and 3, user 4 in none.
    void build()
    {
        // Stores users, rooms and memberships but no messages; each test adds its own and so knows
        // which are unread.
        m_fixture = std::make_unique<StorageCacheFixture>();
        for (qint64 id = 1; id <= 4; ++id)
            m_fixture->addUser(id);
        for (qint64 id = 1; id <= 3; ++id)
            m_fixture->addRoom(id);
        m_fixture->join(1, 1);
        m_fixture->join(1, 2);
        m_fixture->join(2, 1);
        m_fixture->join(3, 2);
        m_fixture->join(3, 3);
        m_sql = &m_fixture->sql();
    }

    // Every held user's summary, read without a database statement, equals the SQL DAO's.
    void compareUnread(UnreadTextMessagesSummaryCache& cache, const QString& step)
    {
        // Takes the users from the cache, because asking for one not held would load a summary and
        // hide that a notification had lost it.
        for (const qint64 userId : cache.userIds()) {
            UnreadTextMessagesSummary held;
            {
                // The inner block closes the log before the DAO is asked below, whose query is
                // expected.
                SqlStatementLog log(m_fixture->path());
                held = cache.summaryByUserId(userId);
                QVERIFY2(log.statements().isEmpty(), qPrintable(step));
            }
            QVERIFY2(held == m_sql->unreadTextMessagesSummaryByUserId(userId),
                     qPrintable(step + QStringLiteral(", user ") + QString::number(userId)));
        }
    }

    // heldRoomIds must name exactly the rooms the cache holds. A room that is not held would be
    // loaded by the question and fail the statement check.
    void compareCharts(DiscussionChartCache& cache, const QList<qint64>& heldRoomIds, const QString& step)
    {
        // Checked first, before a question can change the size; it catches a chart added for a
        // room nobody asked for, or one dropped instead of patched.
        QCOMPARE(cache.size(), heldRoomIds.size());
        for (const qint64 roomId : heldRoomIds) {
            DiscussionChart held;
            {
                SqlStatementLog log(m_fixture->path());
                held = cache.discussionChartByRoomId(roomId);
                QVERIFY2(log.statements().isEmpty(), qPrintable(step));
            }
            QVERIFY2(held == m_sql->discussionChartByRoomId(roomId),
                     qPrintable(step + QStringLiteral(", room ") + QString::number(roomId)));
        }
    }

private Q_SLOTS:
    void init() { build(); }
    void cleanup() { m_fixture.reset(); }

    void unreadSummaryIsComputedOnce()
    {
        m_sql->insertTextMessage(textMessage(1, 2, 1));
        m_sql->insertTextMessage(readBy(textMessage(2, 2, 1), {1}));
        m_sql->insertTextMessage(textMessage(3, 3, 3));
        UnreadTextMessagesSummaryCache cache(m_sql, &m_fixture->storage());
        SqlStatementLog log(m_fixture->path());

        const UnreadTextMessagesSummary first = cache.summaryByUserId(1);
        // Message 2 is read by user 1 and message 3 is in a room user 1 has not joined, which
        // leaves message 1.
        QCOMPARE(first, UnreadTextMessagesSummary(1, {{1, {1}}}));
        QCOMPARE(cache.summaryByUserId(1), first);
        QCOMPARE(cache.summaryByUserId(4), UnreadTextMessagesSummary(4, {}));
        // Three questions, two queries: the repeated one for user 1 costs nothing. The empty
        // summary of user 4 counts as held as well, hence the size 2.
        QCOMPARE(countStarting(log, UnreadSummarySql), 2);
        QCOMPARE(cache.size(), 2);
        // A room absent from the summary counts as zero unread.
        QCOMPARE(first.unreadCountByRoomId(2), 0);
    }

    // One long sequence on a single cache, where each step starts from the state the last one
    // left. An early mistake in patching therefore shows in later steps too.
    void unreadSummariesFollowWrites()
    {
        m_sql->insertTextMessage(textMessage(1, 2, 1));
        m_sql->insertTextMessage(textMessage(2, 3, 2));
        m_sql->insertTextMessage(readBy(textMessage(3, 3, 3), {3}));
        UnreadTextMessagesSummaryCache cache(m_sql, &m_fixture->storage());
        // All four are asked because notifications patch held summaries only.
        for (qint64 userId = 1; userId <= 4; ++userId)
            cache.summaryByUserId(userId);

        // Nobody has read it, so it also counts as unread for its author, user 1.
        const TextMessage unread = textMessage(10, 1, 1);
        m_sql->insertTextMessage(unread);
        cache.onTextMessageInserted(unread);
        compareUnread(cache, QStringLiteral("insert unread by everybody"));
        // Messages 1 and 10.
        QCOMPARE(cache.summaryByUserId(2).unreadCountByRoomId(1), 2);

        // The author marks the own message as read while storing it.
        const TextMessage readByAuthor = readBy(textMessage(11, 1, 1), {1});
        m_sql->insertTextMessage(readByAuthor);
        cache.onTextMessageInserted(readByAuthor);
        compareUnread(cache, QStringLiteral("insert read by the author"));

        // Room 3: user 3 is held and a member; users 1, 2 and 4 are held and not.
        const TextMessage inRoom3 = textMessage(12, 3, 3);
        m_sql->insertTextMessage(inRoom3);
        cache.onTextMessageInserted(inRoom3);
        compareUnread(cache, QStringLiteral("insert into a room of one member"));

        // Moves message 10 to room 2 at top level. User 2 loses it, user 3 gains it, and for user
        // 1 it changes rooms.
        const TextMessage moved = movedTo(unread, 2, 0);
        m_sql->updateTextMessage(moved);
        // The old message comes second and tells the cache which room to take the id out of; the
        // new one alone would leave it there.
        cache.onTextMessageUpdated(moved, unread);
        compareUnread(cache, QStringLiteral("move from room 1 to room 2"));

        // Message 11 stays where it is, but user 2 has now read it, so the reader lists have to be
        // compared even when the room is unchanged.
        const TextMessage otherReaders = readBy(readByAuthor, {2});
        m_sql->updateTextMessage(otherReaders);
        cache.onTextMessageUpdated(otherReaders, readByAuthor);
        compareUnread(cache, QStringLiteral("change of readers"));

        // Message 3 was read by user 3 from the start, so 12 is the last unread one in room 3. The
        // room itself has to leave the summary, since the DAO does not list a room without unread
        // ids.
        m_sql->deleteTextMessageByTextMessageId(12);
        cache.onTextMessageDeleted(inRoom3);
        compareUnread(cache, QStringLiteral("delete the last unread message of room 3"));
        QVERIFY(!cache.summaryByUserId(3).unreadTextMessageIdsByRoomId().contains(3));

        // The ids lie in two rooms, 1 in room 1 and 10 by now in room 2, and 999 does not exist
        // and must be ignored.
        m_sql->setTextMessageReadTimestampsByTextMessageIds({1, 10, 999}, 1, 6000);
        cache.onTextMessagesMarkedAsRead(1, {1, 10, 999});
        compareUnread(cache, QStringLiteral("ids marked as read"));

        // The DAO takes the room first and then the user.
        m_sql->setReadTimestampsForUnreadTextMessagesInRoom(2, 3, 7000);
        // Here the user comes first and the room second, the reverse of the DAO call above.
        cache.onRoomMarkedAsRead(3, 2);
        compareUnread(cache, QStringLiteral("room marked as read"));
        QCOMPARE(cache.summaryByUserId(3), UnreadTextMessagesSummary(3, {}));

        // A joining user sees the room's older unread messages, a leaving one loses them.
        m_fixture->join(4, 1);
        cache.onMembershipChanged(4, 1);
        m_fixture->leave(2, 1);
        cache.onMembershipChanged(2, 1);
        // A membership change drops the user's summary instead of patching it: users 4 and 2 are
        // gone, 1 and 3 remain. The questions below load them again.
        QCOMPARE(cache.size(), 2);
        QCOMPARE(cache.summaryByUserId(4), m_sql->unreadTextMessagesSummaryByUserId(4));
        QVERIFY(cache.summaryByUserId(4).unreadCountByRoomId(1) > 0);
        QCOMPARE(cache.summaryByUserId(2), UnreadTextMessagesSummary(2, {}));
        compareUnread(cache, QStringLiteral("memberships changed"));
    }

    // A notification about a user without a held summary must neither load one nor start a partial
    // one, which would later pass for complete.
    void unreadLeavesUsersNotHeldAlone()
    {
        UnreadTextMessagesSummaryCache cache(m_sql, &m_fixture->storage());
        cache.summaryByUserId(2);
        // Room 2 has users 1 and 3 as members, and neither is held; user 2 is held but not a
        // member.
        const TextMessage message = textMessage(1, 1, 2);
        m_sql->insertTextMessage(message);
        // The summary of user 2 was loaded before this log, so the count of zero covers the
        // notifications and the last question.
        SqlStatementLog log(m_fixture->path());
        cache.onTextMessageInserted(message);
        cache.onRoomMarkedAsRead(1, 2);
        cache.onTextMessagesMarkedAsRead(3, {1});
        QCOMPARE(cache.userIds(), QList<qint64>{2});
        QCOMPARE(cache.summaryByUserId(2), UnreadTextMessagesSummary(2, {}));
        QCOMPARE(countStarting(log, UnreadSummarySql), 0);

        cache.clear();
        QCOMPARE(cache.size(), 0);
    }

    // Saves one cache and reads the bytes into another, then feeds in sections that a cache would
    // not write but has to accept.
    void unreadSectionRoundTrips()
    {
        m_sql->insertTextMessage(textMessage(1, 2, 1));
        m_sql->insertTextMessage(textMessage(2, 3, 2));
        UnreadTextMessagesSummaryCache saved(m_sql, &m_fixture->storage());
        // A cache without entries writes no bytes, and below empty bytes are read back as no
        // entries.
        QCOMPARE(saved.toByteArray(), QByteArray());
        for (qint64 userId = 1; userId <= 4; ++userId)
            saved.summaryByUserId(userId);

        UnreadTextMessagesSummaryCache restored(m_sql, &m_fixture->storage());
        QVERIFY(restored.fromByteArray(saved.toByteArray()));
        // Summaries without unread messages are restored too, user 4's among them; otherwise they
        // would cost a query after each start.
        QCOMPARE(restored.size(), 4);
        compareUnread(restored, QStringLiteral("restored"));

        QVERIFY(restored.fromByteArray(QByteArray()));
        QCOMPARE(restored.size(), 0);

        // The same user twice: the later one counts.
        const QByteArray twice = argListOf([](ArgList* args) {
            // User 7 is not in the database. A section is taken as it stands and not checked
            // against the tables.
            args->append(summaryBytes(7, {{1, {5}}}));
            args->append(summaryBytes(7, {{2, {6}}}));
        });
        QVERIFY(restored.fromByteArray(twice));
        // The later element replaces the earlier one and is not merged with it: room 1 with
        // message 5 is gone.
        QCOMPARE(restored.summaryByUserId(7), UnreadTextMessagesSummary(7, {{2, {6}}}));

        // A room listed without unread ids is dropped, as the database never lists one.
        const QByteArray emptyRoom =
            argListOf([](ArgList* args) { args->append(summaryBytes(8, {{1, {}}, {2, {4}}})); });
        QVERIFY(restored.fromByteArray(emptyRoom));
        QCOMPARE(restored.summaryByUserId(8), UnreadTextMessagesSummary(8, {{2, {4}}}));
    }

    void unreadSectionRefusedWhenDamaged_data()
    {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QString>("logged");
        // Put in front of the damage in most rows, so that a reader which stores elements as it
        // goes would leave user 7 behind.
        const QByteArray good = summaryBytes(7, {{1, {5}}});
        QTest::newRow("no ArgList") << QByteArray(1, '\x08') << QStringLiteral("Cannot create ArgList from QByteArray");
        QTest::newRow("element not a ByteArray")
            << argListOf([&](ArgList* args) {
                   args->append(good);
                   args->append(qint64(7));
               })
            << QStringLiteral("Cannot read QByteArray by index 1");
        // Empty bytes are valid for a whole section but not for one element, which has to name at
        // least its user.
        QTest::newRow("empty element")
            << argListOf([&](ArgList* args) {
                   args->append(good);
                   args->append(QByteArray());
               })
            << QStringLiteral("Cannot read UnreadTextMessagesSummary from empty bytes");
        // Within the inner list, 8 is the user at index 0 and 1 the room at index 1, so the
        // missing ids are reported at index 2.
        QTest::newRow("room without its ids")
            << argListOf([&](ArgList* args) {
                   args->append(good);
                   args->append(argListOf([](ArgList* summary) {
                       summary->append(qint64(8));
                       summary->append(qint64(1));
                   }));
               })
            << QStringLiteral("Cannot read QList<qint64> by index 2");
    }

    // A section is taken whole or not at all: the entry held before has to survive, and nothing
    // from the section may be added.
    void unreadSectionRefusedWhenDamaged()
    {
        QFETCH(QByteArray, section);
        QFETCH(QString, logged);
        m_sql->insertTextMessage(textMessage(1, 2, 1));
        UnreadTextMessagesSummaryCache cache(m_sql, &m_fixture->storage());
        // User 1 does not occur in the sections, so the two checks at the end tell a cleared cache
        // from a partly filled one.
        const UnreadTextMessagesSummary held = cache.summaryByUserId(1);

        LogCapture log;
        QVERIFY(!cache.fromByteArray(section));
        const QStringList critical = log.texts(QtCriticalMsg);
        QCOMPARE(critical.size(), 1);
        // Looks for the text within the line, as the message may carry more than the part given in
        // the row.
        QVERIFY2(critical.first().contains(logged), qPrintable(critical.first()));
        QCOMPARE(cache.userIds(), QList<qint64>{1});
        QCOMPARE(cache.summaryByUserId(1), held);
    }

    // Applies a chain of writes to two held rooms and compares both charts after each one. The
    // order of the rows matters, since later ones rely on messages and parents left by earlier
    // ones.
    void discussionChartsFollowWrites()
    {
        m_sql->insertTextMessage(textMessage(1, 1, 1));
        m_sql->insertTextMessage(textMessage(2, 1, 1, 1));
        DiscussionChartCache cache(m_sql);
        {
            SqlStatementLog log(m_fixture->path());
            QCOMPARE(cache.discussionChartByRoomId(1), m_sql->discussionChartByRoomId(1));
            cache.discussionChartByRoomId(1);
            cache.discussionChartByRoomId(2);
            // One query by the DAO for room 1 and one each by the cache for rooms 1 and 2; asking
            // the cache for room 1 again adds none.
            QCOMPARE(countStarting(log, DiscussionChartSql), 3);
        }

        struct Write
        {
            QString step;
            // The message as it is after the write, or as it was stored last when the write
            // deletes it.
            TextMessage message;
            TextMessage old; // null for an insert
            // Tested before old in the loop, because a delete has a null old message just as an
            // insert has.
            bool isDelete;
        };
        const TextMessage top10 = textMessage(10, 1, 1);
        const TextMessage reply11 = textMessage(11, 2, 1, 10, 1100);
        const TextMessage reply12 = textMessage(12, 2, 1, 10, 1200);
        const TextMessage top20 = textMessage(20, 1, 1, 0, 2000);
        // No message 99 exists; the reply is still listed under that id and not at top level.
        const TextMessage orphan13 = textMessage(13, 2, 1, 99, 1300);
        // Its parent 11 is itself a reply, so a chart can list replies under a message that is not
        // at top level.
        const TextMessage nested14 = textMessage(14, 2, 1, 11, 1400);
        const TextMessage late15 = textMessage(15, 2, 1, 10, 1500);
        const TextMessage inRoom3 = textMessage(16, 3, 3);
        // After the six inserts, 10 has the replies 11 and 12, 11 has 14, and 99 has 13. The moves
        // then put 12 under 20, take 11 to room 2 and put 20 under 10. Deleting 12 leaves 20
        // without replies, and deleting 10 keeps its list, to which 15 is added.
        const QList<Write> writes = {
            {"top-level message", top10, {}, false},
            {"reply under it", reply11, {}, false},
            {"second reply", reply12, {}, false},
            {"second top-level message", top20, {}, false},
            {"reply to a missing parent", orphan13, {}, false},
            {"reply to a reply", nested14, {}, false},
            {"reply to another parent", movedTo(reply12, 1, 20), reply12, false},
            {"reply moved to another room at top level", movedTo(reply11, 2, 0), reply11, false},
            {"top-level message becomes a reply", movedTo(top20, 1, 10), top20, false},
            {"delete the last reply under a parent", movedTo(reply12, 1, 20), {}, true},
            {"delete a top-level message with replies", top10, {}, true},
            {"reply to the deleted parent", late15, {}, false},
            {"edit a reply of the deleted parent", movedTo(late15, 1, 10), late15, false},
            {"room not held", inRoom3, {}, false},
        };
        for (const Write& write : writes) {
            if (write.isDelete) {
                m_sql->deleteTextMessageByTextMessageId(write.message.textMessageId());
                // The cache finds the entry through the room and parent of the message passed in,
                // so a moved message is given in its moved form: 12 with parent 20, not 10.
                cache.onTextMessageDeleted(write.message);
            } else if (write.old.isNull()) {
                m_sql->insertTextMessage(write.message);
                cache.onTextMessageInserted(write.message);
            } else {
                m_sql->updateTextMessage(write.message);
                cache.onTextMessageUpdated(write.message, write.old);
            }
            // Room 3 is not in the list, so the last row also shows that a write to a room not
            // held does not load its chart.
            compareCharts(cache, {1, 2}, write.step);
        }
        // What the writes left, as the database reads it.
        const DiscussionChart room1 = cache.discussionChartByRoomId(1);
        QCOMPARE(room1.topLevelTextMessageIds(), FlatSet<qint64>({1}));
        // The replies outlive their deleted parent: 20 was moved under 10 before the delete and 15
        // was written after it.
        QCOMPARE(room1.discussionTextMessageIds(10), FlatSet<qint64>({15, 20}));
        QCOMPARE(room1.discussionTextMessageIds(99), FlatSet<qint64>({13}));
        // Message 12 was its one reply, and a parent whose last reply goes loses its entry instead
        // of keeping an empty one.
        QVERIFY(!room1.topLevelTextMessageIdToDiscussionTextMessageIds().contains(20));
        QCOMPARE(cache.discussionChartByRoomId(2).topLevelTextMessageIds(), FlatSet<qint64>({11}));
        // This question loads room 3 for the first time, and the chart contains message 16
        // although its notification was ignored.
        QVERIFY(cache.discussionChartByRoomId(3).textMessageIdToCreatedUtcMillis().contains(16));

        cache.clear();
        QCOMPARE(cache.size(), 0);
    }

    void discussionSectionRoundTrips()
    {
        m_sql->insertTextMessage(textMessage(1, 1, 1));
        m_sql->insertTextMessage(textMessage(2, 1, 1, 1, 2000));
        m_sql->insertTextMessage(textMessage(3, 3, 3));
        DiscussionChartCache saved(m_sql);
        QCOMPARE(saved.toByteArray(), QByteArray());
        // Room 2 has no messages; its empty chart is saved and restored like the others.
        for (qint64 roomId = 1; roomId <= 3; ++roomId)
            saved.discussionChartByRoomId(roomId);

        DiscussionChartCache restored(m_sql);
        QVERIFY(restored.fromByteArray(saved.toByteArray()));
        compareCharts(restored, {1, 2, 3}, QStringLiteral("restored"));

        QVERIFY(restored.fromByteArray(QByteArray()));
        QCOMPARE(restored.size(), 0);

        // The arguments are the room, its top-level ids, the replies under each parent and the
        // creation time of each message.
        const DiscussionChart first(5, {1}, {}, {{1, 1000}});
        const DiscussionChart later(5, {2}, {{2, {3}}}, {{2, 2000}, {3, 3000}});
        // The section is a flat list in which a room id is followed by the bytes of its chart. A
        // repeated room keeps the later chart.
        const QByteArray twice = argListOf([&](ArgList* args) {
            args->append(qint64(5));
            args->append(first.toByteArray());
            args->append(qint64(5));
            args->append(later.toByteArray());
        });
        QVERIFY(restored.fromByteArray(twice));
        QCOMPARE(restored.size(), 1);
        QCOMPARE(restored.discussionChartByRoomId(5), later);
    }

    void discussionSectionRefusedWhenDamaged_data()
    {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<QString>("logged");
        // A readable chart of room 1, placed first in two rows so that the damage comes after a
        // good pair.
        const QByteArray good = DiscussionChart(1, {1}, {}, {{1, 1000}}).toByteArray();
        QTest::newRow("no ArgList") << QByteArray(1, '\x08') << QStringLiteral("Cannot create ArgList from QByteArray");
        QTest::newRow("room id without chart")
            << argListOf([&](ArgList* args) {
                   args->append(qint64(1));
                   args->append(good);
                   // Elements 0 to 2 are room 1, its chart and room 2, so the chart that is
                   // missing is element 3.
                   args->append(qint64(2));
               })
            << QStringLiteral("Cannot read QByteArray by index 3");
        QTest::newRow("empty chart bytes")
            << argListOf([&](ArgList* args) {
                   args->append(qint64(1));
                   args->append(good);
                   args->append(qint64(2));
                   args->append(QByteArray());
               })
            << QStringLiteral("Cannot read DiscussionChart from empty bytes");
        // The room id is stored twice, before the chart and inside it, and the two have to agree;
        // otherwise room 2 would be answered with the messages of room 1.
        QTest::newRow("chart of another room")
            << argListOf([&](ArgList* args) {
                   args->append(qint64(2));
                   args->append(good);
               })
            << QStringLiteral("Wrong roomId 1 for 2");
        // Here the index belongs to the inner list: room id at 0, top-level ids at 1, and the
        // first map missing at 2.
        QTest::newRow("chart without its maps")
            << argListOf([&](ArgList* args) {
                   args->append(qint64(2));
                   args->append(argListOf([](ArgList* chart) {
                       chart->append(qint64(2));
                       chart->append(QList<qint64>{1});
                   }));
               })
            << QStringLiteral("Cannot read QByteArray by index 2");
    }

    void discussionSectionRefusedWhenDamaged()
    {
        QFETCH(QByteArray, section);
        QFETCH(QString, logged);
        m_sql->insertTextMessage(textMessage(1, 1, 1));
        DiscussionChartCache cache(m_sql);
        const DiscussionChart held = cache.discussionChartByRoomId(1);

        LogCapture log;
        QVERIFY(!cache.fromByteArray(section));
        const QStringList critical = log.texts(QtCriticalMsg);
        QCOMPARE(critical.size(), 1);
        QVERIFY2(critical.first().contains(logged), qPrintable(critical.first()));
        // The size shows that no second room was added, and the comparison below that the held
        // chart was not exchanged.
        QCOMPARE(cache.size(), 1);
        QCOMPARE(cache.discussionChartByRoomId(1), held);
    }

    // Issue charts are not patched: a write that involves an issue drops all of them, and other
    // writes leave them held.
    void issueChartsKeyedByAllRoomsAndDroppedOnIssueWrites()
    {
        m_sql->insertTextMessage(issue(1, 1, 1, IssueStatus::ToDo, {3}));
        m_sql->insertTextMessage(issue(2, 2, 2, IssueStatus::ToDo));
        m_sql->insertTextMessage(issue(3, 3, 3, IssueStatus::Done, {4}));
        IssueChartCache cache(m_sql, &m_fixture->storage());
        SqlStatementLog log(m_fixture->path());

        const IssueChart all = cache.issueChart(IssueFilter());
        QCOMPARE(all, m_sql->issueChart(IssueFilter()));
        QCOMPARE(all.textMessageIdsByIssueStatus().size(), 2);
        // Naming every room explicitly is the same key.
        QCOMPARE(cache.issueChart(IssueFilter({}, {1, 2, 3}, {}, {}, {}, {}, false)), all);
        const IssueFilter unassignedInRoom2({}, {2}, {}, {}, {}, {}, true);
        QCOMPARE(cache.issueChart(unassignedInRoom2), m_sql->issueChart(unassignedInRoom2));
        // Three filters were asked but two entries are held, because a filter without rooms is
        // stored under the list of all rooms.
        QCOMPARE(cache.size(), 2);
        log.clear();

        struct Write
        {
            QString step;
            TextMessage message;
            TextMessage old; // null for an insert or delete
            bool isDelete;
            // There is no partial case: after a write either both held charts remain or none does.
            bool dropsAll;
        };
        TextMessage meeting = textMessage(5, 1, 1);
        meeting.setTextMessageType(TextMessageType::Meeting);
        const TextMessage regular = textMessage(4, 1, 1);
        // The four versions of message 4 form a chain, and each update row passes the preceding
        // version as the old one, so the old message always matches what is stored.
        TextMessage regularEdited = regular;
        regularEdited.setText(QStringLiteral("edited"));
        TextMessage regularToIssue = regularEdited;
        regularToIssue.setTextMessageType(TextMessageType::Issue);
        TextMessage issueToRegular = regularToIssue;
        issueToRegular.setTextMessageType(TextMessageType::Regular);
        const TextMessage newIssue = issue(6, 2, 1, IssueStatus::InProgress, {2});
        // Covers a change of type in both directions: an update has to drop the charts when either
        // the old or the new message is an issue.
        const QList<Write> writes = {
            {"insert a regular message", regular, {}, false, false},
            {"insert a meeting", meeting, {}, false, false},
            {"edit a regular message", regularEdited, regular, false, false},
            {"delete a meeting", meeting, {}, true, false},
            {"insert an issue", newIssue, {}, false, true},
            {"regular message into an issue", regularToIssue, regularEdited, false, true},
            {"issue into a regular message", issueToRegular, regularToIssue, false, true},
            {"delete an issue", newIssue, {}, true, true},
        };
        for (const Write& write : writes) {
            // Loads both charts again after a row that dropped them, so that each write starts
            // from two entries.
            cache.issueChart(IssueFilter());
            cache.issueChart(unassignedInRoom2);
            if (write.isDelete) {
                m_sql->deleteTextMessageByTextMessageId(write.message.textMessageId());
                // Inserts and deletes share one notification, since the type of the message alone
                // decides whether the charts are dropped.
                cache.onTextMessageInsertedOrDeleted(write.message);
            } else if (write.old.isNull()) {
                m_sql->insertTextMessage(write.message);
                cache.onTextMessageInsertedOrDeleted(write.message);
            } else {
                m_sql->updateTextMessage(write.message);
                cache.onTextMessageUpdated(write.message, write.old);
            }
            // Checked before the questions below, which fill the cache again.
            QVERIFY2(cache.size() == (write.dropsAll ? 0 : 2), qPrintable(write.step));
            QVERIFY2(cache.issueChart(IssueFilter()) == m_sql->issueChart(IssueFilter()), qPrintable(write.step));
            QVERIFY2(cache.issueChart(unassignedInRoom2) == m_sql->issueChart(unassignedInRoom2),
                     qPrintable(write.step));
        }

        // A new room makes the filter without rooms another key; the old entry stays until a clear.
        m_fixture->storage().roomDao()->insertOrReplaceRoom(
            Room(4, RoomType::Public, QStringLiteral("four"), RoomProperties(), 1, 1));
        // Two entries, both loaded again by the last pass of the loop.
        const qint64 before = cache.size();
        log.clear();
        // With room 4 the same filter now stands for rooms 1 to 4, so the chart held for rooms 1
        // to 3 is not found and one query runs. The old entry is not replaced, hence one entry
        // more.
        cache.issueChart(IssueFilter());
        QCOMPARE(countStarting(log, IssueChartSql), 1);
        QCOMPARE(cache.size(), before + 1);
        cache.clear();
        QCOMPARE(cache.size(), 0);
    }
};

KORVEL_TEST_CLASS(tst_TextMessageCacheMembers)
#include "tst_textmessagecachemembers.moc"
