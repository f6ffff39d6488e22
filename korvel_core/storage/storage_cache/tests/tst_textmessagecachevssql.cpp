// The text message cache against the SQL text message DAO on the same file: a long seeded random
// run of writes (inserts, updates that move messages between rooms, parents, types, authors and
// readers, deletes, read marks of both kinds, bulk deletes), membership changes and restarts
// through the snapshot, after each of which the cache must answer as the database does.

#include <test_support/TestMain.h>

#include <test_support/LogCapture.h>
#include "StorageCacheFixture.h"
#include "StorageTestSupport.h"
#include "TextMessageTestData.h"

#include <storage_cache/impl/TextMessageCache.h>

#include <storage/StorageException.h>
#include <storage/TextMessageDao.h>

#include <persistent_data_entities/EntityIdRange.h>
#include <persistent_data_entities/IssueFilter.h>
#include <persistent_data_entities/TextMessageSet.h>

#include <QRandomGenerator>
#include <QTest>

#include <memory>

using namespace storage_cache_impl;
using namespace storage_test;

namespace
{
// With 3,000 steps and a full comparison on each 20th, 150 steps end in a full comparison and the
// other 2,850 in a partial one.
constexpr int StepCount = 3000;
constexpr int FullComparisonEvery = 20;
constexpr qint64 UserCount = 6;
constexpr qint64 RoomCount = 5;

// setAnyIssueFields() indexes this array with bounded(4), so its length and that bound have to
// change together.
const IssueStatus IssueStatuses[] = {IssueStatus::Backlog, IssueStatus::ToDo, IssueStatus::InProgress,
                                     IssueStatus::Done};

// oneTo(5) gives 1, 2, 3, 4, 5, the same ids the test hands to addUser() and addRoom().
QList<qint64> oneTo(qint64 count)
{
    QList<qint64> ids;
    for (qint64 id = 1; id <= count; ++id)
        ids.append(id);
    return ids;
}
}

// Each step draws one action, applies it through the cache or the fixture, and then compares the
// cache with the database. Choices that depend on stored messages are made from sql(), so a wrong
// answer of the cache shows up in the comparison instead of steering the run. New message ids are
// the exception: they come from the cache.
class tst_TextMessageCacheVsSql : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StorageCacheFixture> m_fixture;
    QRandomGenerator m_random;
    // The clock of the run, moved on by 10 in newMessage() and changed() and nowhere else. Read
    // marks take it as it stands, so they can carry the same time as the latest message.
    qint64 m_time = 1000;
    // Counts the steps that must each log one critical line. The test compares the total with the
    // captured log at the end.
    int m_refusals = 0;

    TextMessageCache& cache() { return m_fixture->cache(); }
    // Another object after each restart.
    TextMessageDao& sql() { return m_fixture->sql(); }
    // bounded(n) yields 0 to n - 1, so adding 1 gives 1 to count, both included. The count must be
    // above zero and fit in 32 bits.
    qint64 anyOf(qint64 count) { return 1 + qint64(m_random.bounded(quint32(count))); }
    bool chance(int percent) { return int(m_random.bounded(100)) < percent; }

    QList<qint64> storedIds() { return sql().selectAllTextMessageIds().values(); }

    qint64 anyStoredId()
    {
        // An empty table has no element to index, so it gives 0, which callers pass on like any
        // other id.
        const QList<qint64> ids = storedIds();
        return ids.isEmpty() ? 0 : ids[qsizetype(m_random.bounded(quint32(ids.size())))];
    }

    // Mostly a top-level message of the room, sometimes none, sometimes any id at all (deleted,
    // of another room, a reply), as a careless client could send.
    qint64 anyParent(qint64 roomId)
    {
        // Rolls 0 to 49 give no parent, 50 to 89 a top-level message of the room, and 90 to 99 an
        // arbitrary id.
        const int roll = int(m_random.bounded(100));
        if (roll < 50)
            return 0;
        if (roll < 90) {
            QList<qint64> topLevelIds;
            // The set needs a name of its own: a temporary in the loop header would not be kept
            // alive while its list is walked.
            const TextMessageSet roomMessages = sql().selectLatestTextMessagesInRoom(roomId, 0, -1);
            for (const TextMessage& message : roomMessages.list()) {
                if (!message.isInDiscussion())
                    topLevelIds.append(message.textMessageId());
            }
            if (!topLevelIds.isEmpty())
                return topLevelIds[qsizetype(m_random.bounded(quint32(topLevelIds.size())))];
            // A room without top-level messages has nothing to pick from, so the message becomes
            // top-level itself.
            return 0;
        }
        // The margin of 20 reaches past the number of stored messages and keeps the bound positive
        // when there are none. With 40 stored, the id lies between 1 and 60.
        return anyOf(sql().textMessageCount() + 20);
    }

    // Replaces the whole set of readers, so on an update a user who had read the message can
    // become one who has not. Adding the user id makes the times differ by reader: at time 1010,
    // user 3 gets 1013.
    void setAnyReaders(TextMessage* message)
    {
        TextMessageReadTimestamps readers;
        for (qint64 userId = 1; userId <= UserCount; ++userId) {
            if (chance(30))
                readers.insert(userId, m_time + userId);
        }
        message->properties().setTextMessageReadTimestamps(readers);
    }

    // The fields are set whatever the type of the message is, so regular messages and meetings
    // carry a status and assignees too, and a later change of type meets fields that are already
    // filled.
    void setAnyIssueFields(TextMessage* message)
    {
        TextMessageProperties& properties = message->properties();
        properties.setIssueStatus(IssueStatuses[m_random.bounded(4)]);
        FlatSet<qint64> assignees;
        for (qint64 userId = 1; userId <= UserCount; ++userId) {
            if (chance(20))
                assignees.insert(userId);
        }
        properties.setIssueAssignees(assignees);
        properties.setPriority(chance(50) ? TextMessagePriority::Normal : TextMessagePriority::High);
    }

    TextMessageType anyType()
    {
        // 65 percent regular messages, 25 percent issues and 10 percent meetings.
        const int roll = int(m_random.bounded(100));
        return roll < 65 ? TextMessageType::Regular : roll < 90 ? TextMessageType::Issue : TextMessageType::Meeting;
    }

    TextMessage newMessage(qint64 textMessageId)
    {
        // The room is drawn first because the choice of parent depends on it.
        const qint64 roomId = anyOf(RoomCount);
        m_time += 10;
        // The modification time is 0 to 4 above the creation time, less than the clock step of 10.
        // A message created at 1010 is thus modified by 1014 at the latest, before the next one at
        // 1020.
        TextMessage message(textMessageId, anyOf(UserCount), roomId, anyParent(roomId), anyType(),
                            TextMarkupType::TextPlain, QStringLiteral("text %1").arg(m_time), TextMessageProperties(),
                            m_time, m_time + qint64(m_random.bounded(5)));
        setAnyReaders(&message);
        setAnyIssueFields(&message);
        return message;
    }

    // Builds the new version from the stored one: id, markup type and creation time stay, and
    // every other field has its own chance to change. Several can change in one update, which
    // makes the cache move a message between more than one grouping at once.
    TextMessage changed(const TextMessage& old)
    {
        qint64 userId = old.userId();
        qint64 roomId = old.roomId();
        qint64 parentId = old.parentTextMessageId();
        TextMessageType type = old.textMessageType();
        TextMessageProperties properties = old.properties();
        m_time += 10;
        // A room change draws the parent again, from the new room. Otherwise a quarter of the
        // remaining 75 percent, about 19 percent of updates, get a new parent within the same
        // room. The drawn room can equal the old one.
        if (chance(25)) {
            roomId = anyOf(RoomCount);
            parentId = anyParent(roomId);
        } else if (chance(25)) {
            parentId = anyParent(roomId);
        }
        if (chance(20))
            type = anyType();
        if (chance(15))
            userId = anyOf(UserCount);
        // One update in five keeps the old modification time, so the cache cannot rely on that
        // time to notice an edit.
        TextMessage message(old.textMessageId(), userId, roomId, parentId, type, old.textMarkupType(),
                            QStringLiteral("edited %1").arg(m_time), properties, old.createdUtcMillis(),
                            chance(80) ? m_time : old.lastModifiedUtcMillis());
        if (chance(30))
            setAnyReaders(&message);
        if (chance(30))
            setAnyIssueFields(&message);
        return message;
    }

    // Up to five draws, with repeats merged by the set, so the result can be empty. The id 100000
    // stands for a message that does not exist.
    FlatSet<qint64> anyIds()
    {
        FlatSet<qint64> ids;
        const int count = int(m_random.bounded(6));
        for (int i = 0; i < count; ++i)
            ids.insert(anyStoredId());
        if (chance(30))
            ids.insert(100000);
        return ids;
    }

    // One random write; returns what it did, for the failure message.
    QString step()
    {
        // The roll is out of 1,000 and each branch takes the range up to its bound: 350 inserts,
        // 200 updates, 80 deletes. Deleting by user or by room gets 3 each, about nine times in
        // 3,000 steps, so that the store has room to grow in between.
        const int roll = int(m_random.bounded(1000));
        if (roll < 350) {
            const bool existing = chance(2) && sql().textMessageCount() > 0;
            const TextMessage message = newMessage(existing ? anyStoredId() : cache().nextTextMessageId());
            if (existing) {
                // Counted before the call, since the exception leaves the block. If none comes,
                // this step only says so in the trail; the comparison and the final count of
                // critical lines decide the outcome.
                ++m_refusals;
                try {
                    cache().insertTextMessage(message);
                } catch (const StorageException&) {
                    return QStringLiteral("refused insert of %1").arg(message.textMessageId());
                }
                return QStringLiteral("insert of the stored id %1 was not refused").arg(message.textMessageId());
            }
            cache().insertTextMessage(message);
            return QStringLiteral("insert ") + message.toString();
        }
        if (roll < 550) {
            const qint64 id = chance(3) ? 100000 : anyStoredId();
            // Read before the write, both to learn whether a refusal is due and to give changed()
            // its starting values.
            const TextMessage old = sql().findTextMessageByTextMessageId(id);
            if (old.isNull()) {
                ++m_refusals;
                TextMessage missing = newMessage(id);
                // Unlike the duplicate insert, this is not expected to throw: nothing here catches
                // an exception, and one critical line is counted.
                cache().updateTextMessage(missing);
                return QStringLiteral("update of missing %1").arg(id);
            }
            const TextMessage message = changed(old);
            cache().updateTextMessage(message);
            return QStringLiteral("update ") + message.toString();
        }
        if (roll < 630) {
            const qint64 id = chance(5) ? 100000 : anyStoredId();
            // Must be asked before the delete, because afterwards the row is gone in either case.
            if (sql().findTextMessageByTextMessageId(id).isNull())
                ++m_refusals;
            cache().deleteTextMessageByTextMessageId(id);
            return QStringLiteral("delete %1").arg(id);
        }
        if (roll < 720) {
            // The set may name a missing message, yet no refusal is counted, so marking such an id
            // as read must not log a critical line.
            const FlatSet<qint64> ids = anyIds();
            const qint64 userId = anyOf(UserCount);
            cache().setTextMessageReadTimestampsByTextMessageIds(ids, userId, m_time);
            return QStringLiteral("user %1 reads {%2}").arg(userId).arg(ids.joinToString(10));
        }
        if (roll < 790) {
            const qint64 roomId = anyOf(RoomCount);
            const qint64 userId = anyOf(UserCount);
            const FlatSet<qint64> stamped =
                cache().setReadTimestampsForUnreadTextMessagesInRoom(roomId, userId, m_time);
            return QStringLiteral("user %1 reads room %2: {%3}").arg(userId).arg(roomId).arg(stamped.joinToString(10));
        }
        if (roll < 793) {
            const qint64 userId = anyOf(UserCount);
            cache().deleteTextMessagesByUserId(userId);
            return QStringLiteral("delete the messages of user %1").arg(userId);
        }
        if (roll < 796) {
            const qint64 roomId = anyOf(RoomCount);
            cache().deleteTextMessagesByRoomId(roomId);
            return QStringLiteral("delete the messages of room %1").arg(roomId);
        }
        if (roll < 806) {
            const qint64 roomId = anyOf(RoomCount);
            // The room is drawn independently of the id, so the range often covers messages of
            // other rooms. First id 12 and a draw of 3 give 12 to 15, perhaps in a room that holds
            // none of them.
            const qint64 first = anyStoredId();
            const EntityIdRange range(first, first + qint64(m_random.bounded(8)));
            cache().deleteTextMessagesByRoomIdAndTextMessageIdRange(roomId, range);
            return QStringLiteral("delete %1..%2 of room %3").arg(range.first()).arg(range.last()).arg(roomId);
        }
        if (roll < 856) {
            // Membership is not looked up first, so a user may join a room twice, or below leave
            // one without being in it.
            const qint64 userId = anyOf(UserCount);
            const qint64 roomId = anyOf(RoomCount);
            m_fixture->join(userId, roomId);
            return QStringLiteral("user %1 joins room %2").arg(userId).arg(roomId);
        }
        if (roll < 906) {
            const qint64 userId = anyOf(UserCount);
            const qint64 roomId = anyOf(RoomCount);
            m_fixture->leave(userId, roomId);
            return QStringLiteral("user %1 leaves room %2").arg(userId).arg(roomId);
        }
        if (roll < 910) {
            m_fixture->restart();
            return QStringLiteral("restart");
        }
        // The remaining 90 rolls change nothing, so the cache is asked again in an unchanged
        // state.
        return QStringLiteral("no write");
    }

    QList<IssueFilter> issueFilters() const
    {
        // partialDifference() picks one of these with bounded(5), so a filter added here also
        // needs that bound raised.
        return {IssueFilter(), IssueFilter({}, {1, 2}, {}, {}, {}, {}, false),
                IssueFilter({}, {}, {}, {}, {IssueStatus::ToDo, IssueStatus::Done}, {}, false),
                IssueFilter({}, {}, {2}, {}, {}, {}, true), IssueFilter({1, 3}, {}, {}, {}, {}, {}, false)};
    }

    // A few of the answers, so that members are loaded at some times and not at others.
    QString partialDifference()
    {
        QList<qint64> ids;
        for (int i = 0; i < 3; ++i)
            ids.append(anyStoredId());
        const QList<qint64> rooms = chance(50) ? QList<qint64>{anyOf(RoomCount)} : QList<qint64>{};
        const QList<qint64> users = chance(50) ? QList<qint64>{anyOf(UserCount)} : QList<qint64>{};
        const QList<IssueFilter> filters =
            chance(30) ? QList<IssueFilter>{issueFilters()[qsizetype(m_random.bounded(5))]} : QList<IssueFilter>{};
        return m_fixture->differenceFromSql(rooms, users, ids, filters);
    }

    QString fullDifference()
    {
        // Covers all rooms, users, filters and stored ids, plus one missing id, on which both
        // sides must agree as well.
        QList<qint64> ids = storedIds();
        ids.append(100000);
        return m_fixture->differenceFromSql(oneTo(RoomCount), oneTo(UserCount), ids, issueFilters());
    }

private Q_SLOTS:
    void cacheAnswersAsTheDatabaseDoes()
    {
        // The fixed seed repeats the same draws on each run, so a failure can be reached again.
        m_random.seed(20240613);
        m_fixture = std::make_unique<StorageCacheFixture>();
        for (qint64 id = 1; id <= UserCount; ++id)
            m_fixture->addUser(id);
        for (qint64 id = 1; id <= RoomCount; ++id)
            m_fixture->addRoom(id);
        for (qint64 userId = 1; userId <= UserCount; ++userId) {
            for (qint64 roomId = 1; roomId <= RoomCount; ++roomId) {
                if (chance(50))
                    m_fixture->join(userId, roomId);
            }
        }

        // Capturing starts after the setup, so the count at the end covers the steps and
        // comparisons alone.
        LogCapture log;
        QStringList trail;
        int largest = 0;
        for (int i = 1; i <= StepCount; ++i) {
            const QString done = step();
            trail.append(QString::number(i) + QStringLiteral(": ") + done);
            // Keeps the last six steps: a failure at step 40 shows 35 to 40. A partial comparison
            // can miss a difference that a later one finds, so the cause may lie further back.
            if (trail.size() > 6)
                trail.removeFirst();
            const QString difference = i % FullComparisonEvery == 0 ? fullDifference() : partialDifference();
            if (!difference.isEmpty())
                QFAIL(qPrintable(difference + QStringLiteral("\nafter\n") + trail.join(QLatin1Char('\n'))));
            // The peak is kept because a bulk delete near the end could leave few messages even
            // after a full run.
            largest = qMax(largest, int(sql().textMessageCount()));
            if (i % 100 == 0)
                runEventLoopTurn();
        }
        QVERIFY2(largest > 50, "the run kept too few messages to mean much");
        // The refusals are the only lines that say something went wrong.
        QCOMPARE(log.texts(QtCriticalMsg).size(), m_refusals);
        m_fixture.reset();
    }
};

KORVEL_TEST_CLASS(tst_TextMessageCacheVsSql)
#include "tst_textmessagecachevssql.moc"
