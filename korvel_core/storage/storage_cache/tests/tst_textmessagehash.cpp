// The bounded recency map of text messages: hits without a database read, misses that are never
// remembered, least-recently-used eviction at 10,240, and invalidation.

#include "InMemoryTextMessageDao.h"

#include <storage_cache/impl/TextMessageHash.h>

#include <storage/StorageException.h>

#include <QTest>

using storage_cache_impl::TextMessageHash;

class tst_TextMessageHash : public QObject
{
    Q_OBJECT

private:
    InMemoryTextMessageDao m_dao;

private Q_SLOTS:
    void init()
    {
        m_dao = InMemoryTextMessageDao();
        for (qint64 id = 1; id <= TextMessageHash::Capacity + 10; ++id)
            m_dao.put(InMemoryTextMessageDao::message(id, 100 + id % 3, 7));
    }

    void hitReadsNoDatabase()
    {
        TextMessageHash hash(&m_dao);
        QCOMPARE(hash.findTextMessageByTextMessageId(5), InMemoryTextMessageDao::message(5, 102, 7));
        QCOMPARE(m_dao.findCount, 1);
        QCOMPARE(hash.findTextMessageByTextMessageId(5), InMemoryTextMessageDao::message(5, 102, 7));
        QCOMPARE(m_dao.findCount, 1);
        QCOMPARE(hash.size(), 1);
    }

    void missIsNotRemembered()
    {
        TextMessageHash hash(&m_dao);
        QVERIFY(hash.findTextMessageByTextMessageId(999999).isNull());
        QVERIFY(hash.findTextMessageByTextMessageId(999999).isNull());
        QCOMPARE(m_dao.findCount, 2);
        QCOMPARE(hash.size(), 0);
    }

    void evictsLeastRecentlyUsed()
    {
        TextMessageHash hash(&m_dao);
        QCOMPARE(hash.capacity(), 10240);
        for (qint64 id = 1; id <= TextMessageHash::Capacity; ++id)
            hash.findTextMessageByTextMessageId(id);
        QCOMPARE(hash.size(), TextMessageHash::Capacity);

        // Message 1 is used again, so message 2 is now the least recently used one.
        hash.findTextMessageByTextMessageId(1);
        hash.findTextMessageByTextMessageId(TextMessageHash::Capacity + 1);
        QCOMPARE(hash.size(), TextMessageHash::Capacity);
        QVERIFY(hash.contains(1));
        QVERIFY(!hash.contains(2));
        QVERIFY(hash.contains(3));
        QVERIFY(hash.contains(TextMessageHash::Capacity + 1));

        const int reads = m_dao.findCount;
        hash.findTextMessageByTextMessageId(1);
        QCOMPARE(m_dao.findCount, reads);
        hash.findTextMessageByTextMessageId(2);
        QCOMPARE(m_dao.findCount, reads + 1);
        QVERIFY(!hash.contains(3));
    }

    void selectByIds()
    {
        TextMessageHash hash(&m_dao);
        QCOMPARE(hash.selectTextMessagesByTextMessageIds({}).size(), 0);
        QCOMPARE(m_dao.findCount, 0);

        const TextMessageSet found = hash.selectTextMessagesByTextMessageIds({9, 3, 999999});
        QCOMPARE(found.size(), 2);
        QCOMPARE(found.list().at(0).textMessageId(), 3);
        QCOMPARE(found.list().at(1).textMessageId(), 9);
        hash.selectTextMessagesByTextMessageIds({9, 3, 999999});
        // Only the missing id asks again.
        QCOMPARE(m_dao.findCount, 4);
    }

    void invalidation_data()
    {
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
        TextMessageHash hash(&m_dao);
        hash.findTextMessageByTextMessageId(4);
        hash.findTextMessageByTextMessageId(8);
        TextMessage changed = InMemoryTextMessageDao::message(4, 101, 7, 2000);
        m_dao.put(changed);
        switch (kind) {
        case 0: hash.remove(4); break;
        case 1: hash.onTextMessageInsertedOrDeleted(changed); break;
        case 2: hash.onTextMessageUpdated(InMemoryTextMessageDao::message(8, 1, 1), changed); break;
        case 3: hash.onTextMessageUpdated(changed, InMemoryTextMessageDao::message(8, 1, 1)); break;
        case 4: hash.clear(); break;
        }
        QVERIFY(!hash.contains(4));
        QCOMPARE(hash.findTextMessageByTextMessageId(4), changed);
        QCOMPARE(m_dao.findCount, 3);
        if (kind == 4)
            QCOMPARE(hash.capacity(), 10240);
    }

    void failedReadChangesNothing()
    {
        TextMessageHash hash(&m_dao);
        hash.findTextMessageByTextMessageId(1);
        m_dao.failNextRead = true;
        QVERIFY_THROWS_EXCEPTION(StorageException, hash.findTextMessageByTextMessageId(2));
        QCOMPARE(hash.size(), 1);
        QVERIFY(hash.contains(1));
    }
};

QTEST_GUILESS_MAIN(tst_TextMessageHash)
#include "tst_textmessagehash.moc"
