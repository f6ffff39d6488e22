// The snapshot byte forms of hashes keyed by 64-bit integers: exact bytes, round trips, and bytes
// that must be refused without touching the target.

#include <test_support/TestMain.h>

#include <storage_cache/impl/StorageCacheUtil.h>

#include <qtaux_core/serialization/ArgList.h>

#include <QTest>

using storage_cache_impl::StorageCacheUtil;
using ByteArrayHash = StorageCacheUtil::ByteArrayHash;
using NestedByteArrayHash = StorageCacheUtil::NestedByteArrayHash;

// Turns hashes into bytes and back through StorageCacheUtil and compares the results, for a flat
// hash and for a hash of hashes. Targets are filled beforehand in most reads, so a successful read
// has to replace the old content and a refused one has to leave it. The slots ending in _data
// supply rows, and Qt Test runs the slot of the same name once for each row.
class tst_StorageCacheUtil : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void flatFormBytes()
    {
        const ByteArrayHash hash{{5, QByteArray("abc")}};
        // Key 5 is the byte 08 and eight bytes with the lowest first; the value is the byte 18,
        // the length 3 in four bytes, then 616263 for "abc". Snapshots already written depend on
        // this layout.
        QCOMPARE(StorageCacheUtil::toByteArray(hash).toHex(), QByteArray("0805000000000000001803000000616263"));
        QCOMPARE(StorageCacheUtil::toByteArray(ByteArrayHash()), QByteArray());
    }

    void flatRoundTrip_data()
    {
        QTest::addColumn<ByteArrayHash>("hash");
        QTest::newRow("empty") << ByteArrayHash();
        QTest::newRow("one empty value") << ByteArrayHash{{-1, QByteArray()}};
        ByteArrayHash many;
        // Key 0 gives -1000, the one negative key, and key 1 gives 6919. Lengths run from 0 to 22
        // and start again at 23, so empty values occur among longer ones.
        for (qint64 key = 0; key < 300; ++key)
            many.insert(key * 7919 - 1000, QByteArray(int(key % 23), char(key)));
        QTest::newRow("many, negative keys") << many;
    }

    void flatRoundTrip()
    {
        QFETCH(ByteArrayHash, hash);
        // No row uses key 99, so the comparison fails if a read merges into the target. The empty
        // row shows that empty bytes also clear it.
        ByteArrayHash read{{99, "stale"}};
        QVERIFY(StorageCacheUtil::fromByteArray(StorageCacheUtil::toByteArray(hash), &read));
        QCOMPARE(read, hash);
    }

    void nestedRoundTrip()
    {
        // Key 7 holds an empty inner hash, which must come back as an entry and not vanish.
        const NestedByteArrayHash hash{{1, {{20, QByteArray(20, 'x')}, {50, QByteArray(20, 'y')}}},
                                       {7, ByteArrayHash()},
                                       {-3, {{0, QByteArray("z")}}}};
        NestedByteArrayHash read{{99, {{1, "stale"}}}};
        QVERIFY(StorageCacheUtil::fromByteArray(StorageCacheUtil::toByteArray(hash), &read));
        QCOMPARE(read, hash);

        // The target still holds the three entries read above, so this shows that empty bytes are
        // a valid, empty nested hash.
        QVERIFY(StorageCacheUtil::fromByteArray(QByteArray(), &read));
        QCOMPARE(read, NestedByteArrayHash());
    }

    void repeatedKeyKeepsLast()
    {
        // Built by hand because a hash cannot hold key 4 twice.
        ArgList args;
        args.append(qint64(4));
        args.append(QByteArray("first"));
        args.append(qint64(4));
        args.append(QByteArray("last"));
        ByteArrayHash read;
        QVERIFY(StorageCacheUtil::fromByteArray(args.toByteArray(), &read));
        QCOMPARE(read, (ByteArrayHash{{4, QByteArray("last")}}));
    }

    void refusedBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("nested");
        QTest::addColumn<QString>("logLine");

        ArgList keyOnly;
        keyOnly.append(qint64(1));
        ArgList stringValue;
        stringValue.append(qint64(1));
        stringValue.append(QString("text"));
        ArgList int32Key;
        int32Key.append(qint32(1));
        int32Key.append(QByteArray("v"));
        ArgList badInner;
        badInner.append(qint64(1));
        // The outer list reads well; the inner bytes announce an Int64 with 08 but carry one byte
        // of the eight.
        badInner.append(QByteArray("\x08\x01", 2));

        // The explicit length keeps the zero byte from ending the array. The expected text
        // includes the quotation marks, since ignoreMessage() compares the whole message.
        QTest::newRow("flat: not an ArgList") << QByteArray("\xff\x00\x01", 3) << false
                                              << "\"Cannot create ArgList from QByteArray\"";
        // Indexes count keys and values together: the key is element 0 and its missing value
        // element 1.
        QTest::newRow("flat: key without value") << keyOnly.toByteArray() << false
                                                 << "\"Cannot read QByteArray by index 1\"";
        QTest::newRow("flat: value not a ByteArray") << stringValue.toByteArray() << false
                                                     << "\"Cannot read QByteArray by index 1\"";
        QTest::newRow("flat: key not an Int64") << int32Key.toByteArray() << false
                                                << "\"Cannot read qint64 by index 0\"";
        QTest::newRow("nested: not an ArgList") << QByteArray("\x08\x01", 2) << true
                                                << "\"Cannot create ArgList from QByteArray\"";
        QTest::newRow("nested: value not a ByteArray") << stringValue.toByteArray() << true
                                                       << "\"Cannot read QByteArray by index 1\"";
        QTest::newRow("nested: inner bytes not an ArgList") << badInner.toByteArray() << true
                                                            << "\"Cannot create ArgList from QByteArray\"";
    }

    void refusedBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, nested);
        QFETCH(QString, logLine);

        // Has to be announced before the read; the test also fails if the message never comes.
        QTest::ignoreMessage(QtCriticalMsg, qPrintable(logLine));
        if (nested) {
            const NestedByteArrayHash before{{9, {{9, "kept"}}}};
            NestedByteArrayHash target = before;
            QVERIFY(!StorageCacheUtil::fromByteArray(bytes, &target));
            QCOMPARE(target, before);
        } else {
            const ByteArrayHash before{{9, "kept"}};
            ByteArrayHash target = before;
            QVERIFY(!StorageCacheUtil::fromByteArray(bytes, &target));
            QCOMPARE(target, before);
        }
    }
};

KORVEL_TEST_CLASS(tst_StorageCacheUtil)
#include "tst_storagecacheutil.moc"
