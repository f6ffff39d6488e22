// The bounded recency map of text messages over the SQL text message DAO on a real file: hits
// without a database read, misses that are never remembered, least-recently-used eviction at
// 10,240, and invalidation.

#include <test_support/TestMain.h>

#include "StoredTextMessages.h"
#include "TextMessageTestData.h"

#include <storage_cache/impl/TextMessageHash.h>

#include <storage/StorageException.h>
#include <storage/TextMessageDao.h>

#include <persistent_data_entities/TextMessageSet.h>

#include <QTest>

#include <memory>

using storage_cache_impl::TextMessageHash;
using namespace storage_test;

// Each test puts a new hash over the same kind of stored data and tells hits from misses by
// counting the find statements that reach the database. The data is rebuilt before each test and
// each data row, so counts start afresh.
class tst_TextMessageHash : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StoredTextMessages> m_stored;
    // Belongs to m_stored and is usable only between init() and cleanup(). The hashes are locals
    // of the tests, so they are gone before it is.
    TextMessageDao* m_dao = nullptr;

    // The count adds up over a test, so the expected numbers include earlier lookups.
    int findReads() const { return m_stored->reads(FindTextMessageSql); }

private Q_SLOTS:
    // Messages 1 to 10,250 in room 7 by users 100 to 102; user 1 and room 1 have none.
    void init()
    {
        // Ten messages more than the hash can hold, so that eviction has something to load. The
        // user follows from the id: 5 % 3 is 2, so message 5 is by user 102.
        QList<TextMessage> messages;
        for (qint64 id = 1; id <= TextMessageHash::Capacity + 10; ++id)
            messages.append(message(id, 100 + id % 3, 7));
        m_stored = std::make_unique<StoredTextMessages>(QList<qint64>{1, 100, 101, 102}, QList<qint64>{1, 7}, messages);
        m_dao = m_stored->dao();
    }
    void cleanup() { m_stored.reset(); }

    void hitReadsNoDatabase()
    {
        TextMessageHash hash(m_dao);
        QCOMPARE(hash.findTextMessageByTextMessageId(5), message(5, 102, 7));
        QCOMPARE(findReads(), 1);
        QCOMPARE(hash.findTextMessageByTextMessageId(5), message(5, 102, 7));
        QCOMPARE(findReads(), 1);
        QCOMPARE(hash.size(), 1);
    }

    void missIsNotRemembered()
    {
        // The id lies beyond the 10,250 stored ones. Both lookups read the database and leave no
        // entry, so a message inserted later under such an id would not be hidden by an old miss.
        TextMessageHash hash(m_dao);
        QVERIFY(hash.findTextMessageByTextMessageId(999999).isNull());
        QVERIFY(hash.findTextMessageByTextMessageId(999999).isNull());
        QCOMPARE(findReads(), 2);
        QCOMPARE(hash.size(), 0);
    }

    void evictsLeastRecentlyUsed()
    {
        TextMessageHash hash(m_dao);
        QCOMPARE(hash.capacity(), 10240);
        // Fills the hash exactly, with message 1 as the oldest entry and 10,240 as the newest.
        for (qint64 id = 1; id <= TextMessageHash::Capacity; ++id)
            hash.findTextMessageByTextMessageId(id);
        QCOMPARE(hash.size(), TextMessageHash::Capacity);

        // Message 1 is used again, so message 2 is now the least recently used one.
        hash.findTextMessageByTextMessageId(1);
        hash.findTextMessageByTextMessageId(TextMessageHash::Capacity + 1);
        QCOMPARE(hash.size(), TextMessageHash::Capacity);
        // contains() must not count as a use: message 3 is checked here and still has to be the
        // next one evicted below.
        QVERIFY(hash.contains(1));
        QVERIFY(!hash.contains(2));
        QVERIFY(hash.contains(3));
        QVERIFY(hash.contains(TextMessageHash::Capacity + 1));

        // Message 1 is a hit and adds no read. Message 2 has to be read again, and its return
        // pushes out message 3, by then the oldest.
        const int reads = findReads();
        hash.findTextMessageByTextMessageId(1);
        QCOMPARE(findReads(), reads);
        hash.findTextMessageByTextMessageId(2);
        QCOMPARE(findReads(), reads + 1);
        QVERIFY(!hash.contains(3));
    }

    void selectByIds()
    {
        TextMessageHash hash(m_dao);
        QCOMPARE(hash.selectTextMessagesByTextMessageIds({}).size(), 0);
        QCOMPARE(findReads(), 0);

        // The result is in ascending id order, not in the order asked, and leaves out the missing
        // id. This call makes three reads and the repeat one more, which gives four.
        const TextMessageSet found = hash.selectTextMessagesByTextMessageIds({9, 3, 999999});
        QCOMPARE(found.size(), 2);
        QCOMPARE(found.list().at(0).textMessageId(), 3);
        QCOMPARE(found.list().at(1).textMessageId(), 9);
        hash.selectTextMessagesByTextMessageIds({9, 3, 999999});
        // Only the missing id asks again.
        QCOMPARE(findReads(), 4);
    }

    void invalidation_data()
    {
        // The numbers select the case in the switch of invalidation(), so the two lists must stay
        // in step.
        QTest::addColumn<int>("kind");
        QTest::newRow("remove") << 0;
        QTest::newRow("inserted or deleted") << 1;
        QTest::newRow("updated: old id") << 2;
        QTest::newRow("updated: new id") << 3;
        QTest::newRow("clear") << 4;
    }

    void invalidation()
    {
        QFETCH(int, kind);
        TextMessageHash hash(m_dao);
        hash.findTextMessageByTextMessageId(4);
        hash.findTextMessageByTextMessageId(8);
        // The update goes straight to the DAO, so the hash still holds the old message 4 until one
        // of the calls below drops it.
        TextMessage changed = message(4, 101, 7, 2000);
        m_dao->updateTextMessage(changed);
        switch (kind) {
        case 0: hash.remove(4); break;
        case 1: hash.onTextMessageInsertedOrDeleted(changed); break;
        // Message 4 is one argument here and the other in the next case, so the hash has to drop
        // the ids of both.
        case 2: hash.onTextMessageUpdated(message(8, 1, 1), changed); break;
        case 3: hash.onTextMessageUpdated(changed, message(8, 1, 1)); break;
        case 4: hash.clear(); break;
        }
        QVERIFY(!hash.contains(4));
        QCOMPARE(hash.findTextMessageByTextMessageId(4), changed);
        // Messages 4 and 8 took one read each, and message 4 a third after it was dropped.
        QCOMPARE(findReads(), 3);
        if (kind == 4)
            QCOMPARE(hash.capacity(), 10240);
    }

    void failedReadChangesNothing()
    {
        TextMessageHash hash(m_dao);
        hash.findTextMessageByTextMessageId(1);
        {
            // The block limits how long the table is hidden. Message 2 is stored, so the exception
            // comes from the failed read and not from a missing row.
            const StoredTextMessages::HiddenTable hidden(*m_stored);
            QVERIFY_THROWS_EXCEPTION(StorageException, hash.findTextMessageByTextMessageId(2));
            QCOMPARE(hidden.log().texts(QtCriticalMsg).size(), 1);
        }
        // The failed lookup must neither add an entry for message 2 nor push out message 1.
        QCOMPARE(hash.size(), 1);
        QVERIFY(hash.contains(1));
    }
};

KORVEL_TEST_CLASS(tst_TextMessageHash)
#include "tst_textmessagehash.moc"
