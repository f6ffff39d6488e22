// The text message cache over a real SQLite file: refused and failed writes (a duplicate id throws,
// a missing id is a logged no-op, a read-back that is missing or differs throws with memory
// following the database), what each kind of write drops, membership changes reaching the unread
// summaries, and the snapshot payload.

#include <test_support/TestMain.h>

#include <test_support/LogCapture.h>
#include "DaoTestSupport.h"
#include "StorageCacheFixture.h"
#include "StorageTestSupport.h"
#include "TextMessageTestData.h"

#include <storage_cache/impl/TextMessageCache.h>

#include <storage/StorageException.h>
#include <storage/TextMessageDao.h>

#include <persistent_data_entities/DiscussionChart.h>
#include <persistent_data_entities/EntityIdRange.h>
#include <persistent_data_entities/IssueFilter.h>
#include <persistent_data_entities/TextMessageSet.h>
#include <persistent_data_entities/UnreadTextMessagesSummary.h>

#include <qtaux_core/serialization/ArgList.h>

#include <QTest>

#include <memory>

using namespace storage_cache_impl;
using namespace storage_test;

namespace
{
// Runs a text message cache and the SQL DAO beneath it on one database file and checks that both
// give the same answers after each kind of write. A test usually fills the cache with
// fillMembers(), writes through m_cache, and then compares with differenceFromSql(). Sizes in
// toString() show what was dropped or kept, and SqlStatementLog shows whether an answer came from
// memory or from the file. Asking the cache fills it again, so sizes and statement counts are
// checked before the comparison. The fixture owns everything, and its pointers are fetched again
// after a restart.
const QList<qint64> RoomIds = {1, 2, 3};
const QList<qint64> UserIds = {1, 2, 3, 4};
// Compared as a whole, so a renamed, added or reordered member in toString() has to be changed
// here too.
const QString EmptyCacheText = QStringLiteral(
    "TextMessageCache[m_textMessageHash.size()=0, m_textMessageIdToLastModifiedCache.size()=0, "
    "m_unreadTextMessagesSummaryCache.size()=0, m_textMessageSummaryChecksumCache.size()=0, "
    "m_userIdsByRoomIdCache.size()=0, m_discussionChartCache.size()=0, m_issueChartCache.size()=0]");

// Lets one test body serve several writes; the data rows choose which one runs.
enum class Write { Insert, Update, Delete };

// Packs the three snapshot sections in the order the cache reads them: unread summaries,
// discussion charts, checksums. Each section is itself a byte array, so a test can damage one and
// leave the others readable.
QByteArray payload(const QByteArray& unread, const QByteArray& charts, const QByteArray& checksums)
{
    ArgList args;
    args.append(unread);
    args.append(charts);
    args.append(checksums);
    return args.toByteArray();
}
}

// QTest columns and QFETCH need these types registered with the meta type system, and the macro
// has to stand outside the namespace.
Q_DECLARE_METATYPE(Write)
Q_DECLARE_METATYPE(TextMessage)

class tst_TextMessageCache : public QObject
{
    Q_OBJECT

private:
    // Owns the database file's storage, the cache and the SQL DAO that the two raw pointers below
    // refer to.
    std::unique_ptr<StorageCacheFixture> m_fixture;
    // Borrowed, like m_sql: set by build(), set again by restartCache(), and not to be used after
    // cleanup() has reset the fixture.
    TextMessageCache* m_cache = nullptr;
    TextMessageDao* m_sql = nullptr;

    // Users 1 to 4, rooms 1 to 3; users 1 and 2 in room 1, users 1 and 3 in room 2, user 3 in
    // room 3. Messages 1 to 3 in room 1 (2 a reply to 1, 3 an issue), 4 and 5 in room 2.
    void build()
    {
        // A new fixture for each test, so neither rows, triggers nor held entries pass from one
        // test to the next.
        m_fixture = std::make_unique<StorageCacheFixture>();
        for (const qint64 id : UserIds)
            m_fixture->addUser(id);
        for (const qint64 id : RoomIds)
            m_fixture->addRoom(id);
        m_fixture->join(1, 1);
        m_fixture->join(2, 1);
        m_fixture->join(1, 2);
        m_fixture->join(3, 2);
        m_fixture->join(3, 3);
        m_sql = &m_fixture->sql();
        // Messages go in through the SQL DAO, past the cache, which therefore starts with nothing
        // held.
        m_sql->insertTextMessage(textMessage(1, 1, 1));
        m_sql->insertTextMessage(readBy(textMessage(2, 2, 1, 1, 1100), {2}));
        m_sql->insertTextMessage(issue(3, 2, 1, IssueStatus::ToDo, {1}));
        m_sql->insertTextMessage(textMessage(4, 3, 2, 0, 1200));
        // Message 5 is read by both members of room 2, so message 4 is the room's one unread
        // message, even for user 3 who wrote it.
        m_sql->insertTextMessage(readBy(textMessage(5, 1, 2, 4, 1300), {1, 3}));
        m_cache = &m_fixture->cache();
    }

    // Asks everything once, so that every member holds something.
    void fillMembers()
    {
        // The comparison itself does the filling: it puts each question to the cache as well as to
        // the DAO. One issue filter is asked here, so one issue chart is held afterwards.
        const QString difference = m_fixture->differenceFromSql(RoomIds, UserIds, {1, 2, 3, 4, 5}, {IssueFilter()});
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // Returns an empty text when cache and DAO agree, otherwise a description of the difference.
    // Id 50 is stored by the read-back tests alone; elsewhere it checks that both sides agree on a
    // missing message. The second filter adds an issue chart limited to room 1.
    QString differenceFromSql(const QList<qint64>& textMessageIds = {1, 2, 3, 4, 5, 50})
    {
        return m_fixture->differenceFromSql(RoomIds, UserIds, textMessageIds,
                                            {IssueFilter(), IssueFilter({}, {1}, {}, {}, {}, {}, true)});
    }

    // Restarts the fixture on the same file, so that the new cache begins with what the snapshot
    // gives back. Both pointers are taken again, because the old ones may not outlive the restart.
    void restartCache()
    {
        m_fixture->restart();
        m_cache = &m_fixture->cache();
        m_sql = &m_fixture->sql();
    }

private Q_SLOTS:
    void init() { build(); }
    void cleanup() { m_fixture.reset(); }

    void newCacheHoldsNothing() { QCOMPARE(m_cache->toString(), EmptyCacheText); }

    void refusedWritesChangeNothing_data()
    {
        QTest::addColumn<Write>("write");
        QTest::addColumn<TextMessage>("message");
        QTest::addColumn<bool>("throws");
        QTest::addColumn<QString>("logged");
        // The refused message names user 1 and room 1 while the stored message 4 has user 3 and
        // room 2, so an overwrite would show.
        QTest::newRow("insert of a stored id")
            << Write::Insert << textMessage(4, 1, 1) << true
            << QStringLiteral("TextMessage already exists in database.");
        // Id 60 is not stored by build(). Such a write logs its text and returns, hence false for
        // throws.
        QTest::newRow("update of a missing id")
            << Write::Update << textMessage(60, 1, 1) << false << QStringLiteral("TextMessage not found in database.");
        QTest::newRow("delete of a missing id")
            << Write::Delete << textMessage(60, 1, 1) << false << QStringLiteral("TextMessage not found in database.");
    }

    // Holds the state before the write, performs it, and then checks the log, the exception, the
    // statements, the row and the members in turn.
    void refusedWritesChangeNothing()
    {
        QFETCH(Write, write);
        QFETCH(TextMessage, message);
        QFETCH(bool, throws);
        QFETCH(QString, logged);
        fillMembers();
        // Taken after filling, so that a member dropped or added by the refused write changes the
        // text.
        const QString held = m_cache->toString();
        const TextMessage stored = m_sql->findTextMessageByTextMessageId(4);

        // Started after fillMembers(), so it records the statements of the write and not those of
        // the filling.
        SqlStatementLog statements(m_fixture->path());
        LogCapture log;
        QString what;
        QString where;
        try {
            if (write == Write::Insert)
                m_cache->insertTextMessage(message);
            else if (write == Write::Update)
                m_cache->updateTextMessage(message);
            else
                m_cache->deleteTextMessageByTextMessageId(message.textMessageId());
        } catch (const StorageException& e) {
            what = e.what();
            where = e.where();
        }
        QCOMPARE(log.texts(QtCriticalMsg), QStringList{logged});
        // For the two missing ids nothing is thrown and what stays empty, although the same kind
        // of text was logged.
        QCOMPARE(what, throws ? logged : QString());
        // The exception names the cache method as its origin, which shows that the cache refused
        // the insert before the DAO could fail on it.
        if (throws)
            QVERIFY2(where.startsWith(QStringLiteral("storage_cache_impl::TextMessageCache::insertTextMessage:")),
                     qPrintable(where));
        // The refusal is decided by reading; an INSERT, UPDATE or DELETE here would mean the write
        // had reached the file.
        for (const QString& statement : statements.statements())
            QVERIFY2(statement.startsWith(QStringLiteral("SELECT ")), qPrintable(statement));
        QCOMPARE(m_sql->findTextMessageByTextMessageId(4), stored);
        // Checked before differenceFromSql(), whose second filter would add an issue chart and so
        // change the text.
        QCOMPARE(m_cache->toString(), held);
        const QString difference = differenceFromSql();
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // A trigger on the file makes the stored row differ from the one written, or removes it.
    void failedReadBackThrowsAndMemoryFollowsDatabase_data()
    {
        QTest::addColumn<Write>("write");
        QTest::addColumn<QString>("trigger");
        QTest::addColumn<QString>("logged");
        // %1 becomes INSERT or UPDATE. The new parent alters the discussion chart and the new
        // modification time alters the checksum, so a cache that kept the written message would
        // differ in both.
        const QString differs = QStringLiteral(
            "CREATE TRIGGER TAMPER AFTER %1 ON TEXT_MESSAGE WHEN NEW.TEXT_MESSAGE_ID = 50 BEGIN UPDATE TEXT_MESSAGE SET "
            "LAST_MODIFIED_UTC_MILLIS = 777, PARENT_TEXT_MESSAGE_ID = 4 WHERE TEXT_MESSAGE_ID = 50; END");
        // The write itself succeeds but its row is gone by the time it is read back.
        const QString vanishes = QStringLiteral("CREATE TRIGGER TAMPER AFTER %1 ON TEXT_MESSAGE WHEN NEW.TEXT_MESSAGE_ID "
                                                "= 50 BEGIN DELETE FROM TEXT_MESSAGE WHERE TEXT_MESSAGE_ID = 50; END");
        // Logged and thrown texts are compared whole, so the full stop present in one text and
        // absent in the other matters.
        const QString notInserted = QStringLiteral("Could not insert TextMessage into database");
        const QString notUpdated = QStringLiteral("Could not update TextMessage in database.");
        QTest::newRow("insert read back differs") << Write::Insert << differs.arg("INSERT") << notInserted;
        QTest::newRow("insert read back missing") << Write::Insert << vanishes.arg("INSERT") << notInserted;
        QTest::newRow("update read back differs") << Write::Update << differs.arg("UPDATE") << notUpdated;
        QTest::newRow("update read back missing") << Write::Update << vanishes.arg("UPDATE") << notUpdated;
    }

    // The cache must take the row as the trigger left it, not as the caller passed it, even though
    // the call ends in an exception.
    void failedReadBackThrowsAndMemoryFollowsDatabase()
    {
        QFETCH(Write, write);
        QFETCH(QString, trigger);
        QFETCH(QString, logged);
        // An update needs a stored row. It is added before the filling, so that the charts,
        // summaries and checksums already count it.
        if (write == Write::Update)
            m_sql->insertTextMessage(textMessage(50, 1, 1, 0, 1500));
        fillMembers();
        // fillMembers() asks for ids 1 to 5. This extra lookup makes the cache hold the old
        // message 50 in the update rows, and asks for a missing id in the insert rows.
        m_cache->findTextMessageByTextMessageId(50);
        // Installed last, so that all values held so far come from the untouched table.
        m_fixture->exec(trigger);

        // An update moves the message from room 1 into room 2, from user 1 to user 4, unread by all.
        const TextMessage message =
            write == Write::Insert ? textMessage(50, 2, 2, 0, 1500)
                                   : TextMessage(50, 4, 2, 0, TextMessageType::Issue, TextMarkupType::TextPlain,
                                                 QStringLiteral("moved"), TextMessageProperties(), 1500, 1600);
        LogCapture log;
        QString what;
        try {
            if (write == Write::Insert)
                m_cache->insertTextMessage(message);
            else
                m_cache->updateTextMessage(message);
        } catch (const StorageException& e) {
            what = e.what();
        }
        QCOMPARE(what, logged);
        QCOMPARE(log.texts(QtCriticalMsg), QStringList{logged});
        // Id 50 is among the default ids. Both sides must report the altered row in the "differs"
        // rows and no message in the "missing" rows.
        const QString difference = differenceFromSql();
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // An update removes the held message and does not store the new one in its place; the next
    // lookup fetches it.
    void updateDropsTheOldCopy()
    {
        // Makes the cache hold the old text, without which a forgotten drop would go unnoticed.
        QCOMPARE(m_cache->findTextMessageByTextMessageId(4), m_sql->findTextMessageByTextMessageId(4));
        TextMessage edited = m_sql->findTextMessageByTextMessageId(4);
        edited.setText(QStringLiteral("edited"));
        edited.setLastModifiedUtcMillis(9000);
        m_cache->updateTextMessage(edited);

        // Opened after the update, so the reads that the update makes are not counted.
        SqlStatementLog statements(m_fixture->path());
        QCOMPARE(m_cache->findTextMessageByTextMessageId(4), edited);
        QCOMPARE(countStarting(statements, FindTextMessageSql), 1);
        QCOMPARE(m_cache->findTextMessageByTextMessageId(4), edited);
        // The count stays at 1, so the second lookup was answered from memory.
        QCOMPARE(countStarting(statements, FindTextMessageSql), 1);
    }

    // Marking messages as read empties the message hash whole, while the unread summaries stay
    // held and are patched.
    void readMarksDropEveryHeldMessage()
    {
        fillMembers();
        QVERIFY(m_cache->toString().contains(QStringLiteral("m_textMessageHash.size()=5")));
        // One of the five held messages is marked, yet all five are dropped.
        m_cache->setTextMessageReadTimestampsByTextMessageIds({1}, 1, 8000);
        QVERIFY(m_cache->toString().contains(QStringLiteral("m_textMessageHash.size()=0")));
        QVERIFY(m_cache->toString().contains(QStringLiteral("m_unreadTextMessagesSummaryCache.size()=4")));
        {
            // Message 4 was not marked and still has to be read again. The block ends the log
            // before the comparison below runs its own queries.
            SqlStatementLog statements(m_fixture->path());
            m_cache->findTextMessageByTextMessageId(4);
            QCOMPARE(countStarting(statements, FindTextMessageSql), 1);
        }
        QString difference = differenceFromSql();
        QVERIFY2(difference.isEmpty(), qPrintable(difference));

        // The comparison above has filled the message hash again, so the zero below is the work of
        // this call. Message 5 was already read by user 3, which leaves 4 as the id returned.
        QCOMPARE(m_cache->setReadTimestampsForUnreadTextMessagesInRoom(2, 3, 8100), FlatSet<qint64>({4}));
        QVERIFY(m_cache->toString().contains(QStringLiteral("m_textMessageHash.size()=0")));
        QCOMPARE(m_cache->unreadTextMessagesSummaryByUserId(3).unreadCountByRoomId(2), 0);
        difference = differenceFromSql();
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // A statement that fails halfway leaves some messages stamped: the reader's summary and the
    // held messages are read again.
    void failedReadMarksForgetTheReader()
    {
        fillMembers();
        // Aborts the stamping at message 3, which both calls below reach: it is unread for user 1
        // and for user 2.
        m_fixture->exec(QStringLiteral("CREATE TRIGGER REFUSE BEFORE UPDATE OF PROPERTIES ON TEXT_MESSAGE WHEN "
                                       "NEW.TEXT_MESSAGE_ID = 3 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        LogCapture log;
        QVERIFY_THROWS_EXCEPTION(StorageException,
                                 m_cache->setTextMessageReadTimestampsByTextMessageIds({1, 2, 3}, 1, 8000));
        QVERIFY(m_cache->toString().contains(QStringLiteral("m_textMessageHash.size()=0")));
        // The summary of user 1 is gone and the other three stay, since a mark by one reader
        // cannot change what others have unread.
        QVERIFY(m_cache->toString().contains(QStringLiteral("m_unreadTextMessagesSummaryCache.size()=3")));
        QString difference = differenceFromSql();
        QVERIFY2(difference.isEmpty(), qPrintable(difference));

        QVERIFY_THROWS_EXCEPTION(StorageException, m_cache->setReadTimestampsForUnreadTextMessagesInRoom(1, 2, 8100));
        // The comparison brought the number back to four, so three means that user 2 has now been
        // forgotten.
        QVERIFY(m_cache->toString().contains(QStringLiteral("m_unreadTextMessagesSummaryCache.size()=3")));
        difference = differenceFromSql();
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void bulkDeletesEmptyEveryMember_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("by user") << 0;
        QTest::newRow("by room") << 1;
        QTest::newRow("by id range") << 2;
    }

    // Each bulk delete clears all seven members instead of working out which entries are affected.
    void bulkDeletesEmptyEveryMember()
    {
        QFETCH(int, kind);
        fillMembers();
        // By user removes message 4, and the id range 5 to 5 removes message 5. Room 3 has no
        // messages, so that row deletes nothing and the members are emptied all the same.
        if (kind == 0)
            m_cache->deleteTextMessagesByUserId(3);
        else if (kind == 1)
            m_cache->deleteTextMessagesByRoomId(3);
        else
            m_cache->deleteTextMessagesByRoomIdAndTextMessageIdRange(2, EntityIdRange(5, 5));
        QCOMPARE(m_cache->toString(), EmptyCacheText);
        {
            // User 2 belongs to room 1, which none of the deletes touches, and the summary is
            // still read again.
            SqlStatementLog statements(m_fixture->path());
            m_cache->unreadTextMessagesSummaryByUserId(2);
            QCOMPARE(countStarting(statements, UnreadSummarySql), 1);
        }
        const QString difference = differenceFromSql();
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    // A write drops the checksums of its own room for each page size asked before, and leaves
    // those of other rooms.
    void checksumOfAnotherRoomIsServedFromMemory()
    {
        // The arguments are the room and the page size. Two sizes for room 1 make two results that
        // the insert has to invalidate.
        const QByteArray room1 = m_cache->textMessageSummaryChecksumByRoomId(1, 2);
        const QByteArray room1ByOne = m_cache->textMessageSummaryChecksumByRoomId(1, 1);
        const QByteArray room2 = m_cache->textMessageSummaryChecksumByRoomId(2, 2);
        m_cache->insertTextMessage(textMessage(6, 1, 1, 0, 1600));

        // Opened after the insert, whose statements would otherwise make the log non-empty.
        SqlStatementLog statements(m_fixture->path());
        QCOMPARE(m_cache->textMessageSummaryChecksumByRoomId(2, 2), room2);
        // Both page sizes of the room written to are computed again, from the held map.
        const QByteArray newRoom1 = m_cache->textMessageSummaryChecksumByRoomId(1, 2);
        const QByteArray newRoom1ByOne = m_cache->textMessageSummaryChecksumByRoomId(1, 1);
        // Has to come before the two comparisons below, as those query the file through the DAO.
        QVERIFY(statements.statements().isEmpty());
        QVERIFY(newRoom1 != room1);
        QVERIFY(newRoom1ByOne != room1ByOne);
        QCOMPARE(newRoom1, m_sql->textMessageSummaryChecksumByRoomId(1, 2));
        QCOMPARE(newRoom1ByOne, m_sql->textMessageSummaryChecksumByRoomId(1, 1));
    }

    void messagesByIdsSkipMissingOnes()
    {
        // Leaves a gap in the ids asked for: 2 is missing between two stored messages.
        m_cache->deleteTextMessageByTextMessageId(2);
        SqlStatementLog statements(m_fixture->path());
        const TextMessageSet found = m_cache->selectTextMessagesByTextMessageIds({1, 2, 3});
        QCOMPARE(idsOf(found), (QList<qint64>{1, 3}));
        // One lookup for each id, the missing one included. A missing message is not held, which
        // is why the hash below has size 2 and not 3.
        QCOMPARE(countStarting(statements, FindTextMessageSql), 3);
        QVERIFY(m_cache->toString().contains(QStringLiteral("m_textMessageHash.size()=2")));
        // From here on, a logged statement would mean that 1 or 3 had not been kept by the bulk
        // lookup.
        statements.clear();
        m_cache->findTextMessageByTextMessageId(1);
        m_cache->findTextMessageByTextMessageId(3);
        QVERIFY(statements.statements().isEmpty());
    }

    // The test tells the cache nothing about the changes; they have to reach it through the
    // storage that the fixture writes to.
    void membershipChangesReachUnreadSummaries()
    {
        fillMembers();
        // User 4 joins room 1 with its older messages unread; user 2 leaves it.
        m_fixture->join(4, 1);
        m_fixture->leave(2, 1);
        QVERIFY(m_cache->unreadTextMessagesSummaryByUserId(4).unreadCountByRoomId(1) > 0);
        // Room 1 was the only room of user 2, so an empty summary is left.
        QCOMPARE(m_cache->unreadTextMessagesSummaryByUserId(2), UnreadTextMessagesSummary(2, {}));
        QString difference = differenceFromSql();
        QVERIFY2(difference.isEmpty(), qPrintable(difference));

        // Nor does a restart bring the old state back.
        restartCache();
        difference = differenceFromSql();
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
        // This restart follows the join directly, with no question in between that could refresh
        // the summary before the snapshot is taken.
        m_fixture->join(2, 3);
        restartCache();
        difference = differenceFromSql();
        QVERIFY2(difference.isEmpty(), qPrintable(difference));
    }

    void snapshotRestoresWithoutQueries()
    {
        fillMembers();
        restartCache();
        // Three members come back: four users' summaries and three rooms' charts and checksums.
        // The other four start empty, as the payload has no section for them.
        QCOMPARE(m_cache->toString(),
                 QStringLiteral("TextMessageCache[m_textMessageHash.size()=0, m_textMessageIdToLastModifiedCache.size()=0, "
                                "m_unreadTextMessagesSummaryCache.size()=4, m_textMessageSummaryChecksumCache.size()=3, "
                                "m_userIdsByRoomIdCache.size()=0, m_discussionChartCache.size()=3, "
                                "m_issueChartCache.size()=0]"));
        // Both sides are asked below, so the log cannot be expected to stay empty; the counts at
        // the end tell the two apart.
        SqlStatementLog statements(m_fixture->path());
        for (const qint64 userId : UserIds) {
            QCOMPARE(m_cache->unreadTextMessagesSummaryByUserId(userId),
                     m_sql->unreadTextMessagesSummaryByUserId(userId));
        }
        for (const qint64 roomId : RoomIds) {
            QCOMPARE(m_cache->discussionChartByRoomId(roomId), m_sql->discussionChartByRoomId(roomId));
            QCOMPARE(m_cache->textMessageSummaryChecksumByRoomId(roomId, 3),
                     m_sql->textMessageSummaryChecksumByRoomId(roomId, 3));
        }
        // Only the SQL DAO's own reads ran.
        QCOMPARE(countStarting(statements, UnreadSummarySql), 4);
        QCOMPARE(countStarting(statements, DiscussionChartSql), 3);
        QCOMPARE(countStarting(statements, LastModifiedMapSql), 3);
    }

    void damagedPayloadIsRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray empty;
        const QByteArray notAnArgList(1, '\x08');
        ArgList twoSections;
        // Both sections are valid, so the refusal comes from the missing third one.
        twoSections.append(empty);
        twoSections.append(empty);
        // Reads as an ArgList, unlike the single byte above, but its two numbers do not form a
        // checksum section.
        ArgList checksumPair;
        checksumPair.append(qint64(1));
        checksumPair.append(qint64(2));
        QTest::newRow("no ArgList") << notAnArgList;
        QTest::newRow("two sections") << twoSections.toByteArray();
        // The two empty sections are valid by themselves, so in each of these rows the damaged one
        // is the cause of the refusal.
        QTest::newRow("damaged unread section") << payload(notAnArgList, empty, empty);
        QTest::newRow("damaged chart section") << payload(empty, notAnArgList, empty);
        QTest::newRow("damaged checksum section") << payload(empty, empty, checksumPair.toByteArray());
    }

    void damagedPayloadIsRefused()
    {
        QFETCH(QByteArray, bytes);
        LogCapture log;
        QVERIFY(!m_cache->fromByteArray(bytes));
        // One line for each refusal: reading stops at the first bad part and does not go on to
        // report others.
        QCOMPARE(log.texts(QtCriticalMsg).size(), 1);
        // A refused payload leaves the cache usable, and a payload of three empty sections is
        // accepted and holds nothing.
        QVERIFY(m_cache->fromByteArray(payload({}, {}, {})));
        QCOMPARE(m_cache->toString(), EmptyCacheText);
    }
};

KORVEL_TEST_CLASS(tst_TextMessageCache)
#include "tst_textmessagecache.moc"
