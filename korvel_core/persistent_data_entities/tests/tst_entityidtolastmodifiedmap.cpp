/*
 * Splits a sorted map of ids and modification times into pages and checks the bounds and SHA-1
 * checksum of each page, down to the exact bytes hashed. The checksums have to be reproducible
 * elsewhere, so fixed digests stand beside ones recomputed in the test. Range extraction and the
 * text form are checked on small maps, and both give their entries in ascending id order.
 */
#include <test_support/TestMain.h>

#include <persistent_data_entities/EntityIdToLastModifiedMap.h>

#include <QCryptographicHash>
#include <QTest>
#include <QtEndian>

#include <limits>

namespace
{
// Fills consecutive ids, both ends included, with time + id, so that the entries have different
// times: id 21 gets 1021. If first is above last, the map stays empty.
EntityIdToLastModifiedMap mapOfIds(qint64 first, qint64 last, qint64 time = 1000)
{
    EntityIdToLastModifiedMap map;
    for (qint64 id = first; id <= last; ++id)
        map.insert(id, time + id);
    return map;
}

using Bounds = QList<QPair<qint64, qint64>>;

// Reduces pages to their first and last ids, so that the paging tests do not depend on checksums.
Bounds boundsOf(const EntityPageList& pages)
{
    Bounds bounds;
    for (const EntityPage& page : pages)
        bounds.append({page.firstEntityId(), page.lastEntityId()});
    return bounds;
}
}

class tst_EntityIdToLastModifiedMap : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pageChecksumIsFixedToTheByte_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<qint64>("time");
        QTest::addColumn<QByteArray>("sha1Hex");

        // SHA-1 of 07 00 00 00 00 00 00 00 E8 03 00 00 00 00 00 00.
        QTest::newRow("7 -> 1000") << qint64(7) << qint64(1000)
                                   << QByteArray("269b8ab5d1b2ee1bf8c46c49626298db3f360536");
        // Sixteen FF bytes: two's complement, little-endian.
        QTest::newRow("-1 -> -1") << qint64(-1) << qint64(-1)
                                  << QByteArray("52e0e9d4f46c97ca5bcb0708d18633698d60fa5f");
    }
    void pageChecksumIsFixedToTheByte()
    {
        QFETCH(qint64, id);
        QFETCH(qint64, time);
        QFETCH(QByteArray, sha1Hex);
        EntityIdToLastModifiedMap map;
        map.insert(id, time);
        // A single entry with room for 100 gives one page, whose checksum therefore covers just
        // the 16 bytes of that entry.
        const EntityPageList pages = map.toEntityPageList(100);
        QCOMPARE(pages.size(), 1);
        QCOMPARE(pages.at(0).firstEntityId(), id);
        QCOMPARE(pages.at(0).lastEntityId(), id);
        QCOMPARE(pages.at(0).checksum().toHex(), sha1Hex);
    }

    void pageBounds_data()
    {
        QTest::addColumn<EntityIdToLastModifiedMap>("map");
        QTest::addColumn<qint64>("perPage");
        QTest::addColumn<Bounds>("bounds");

        // An empty map gives no page at all, not one empty page.
        QTest::newRow("empty map") << EntityIdToLastModifiedMap() << qint64(10) << Bounds{};
        QTest::newRow("25 by 10") << mapOfIds(1, 25) << qint64(10) << Bounds{{1, 10}, {11, 20}, {21, 25}};
        QTest::newRow("exact fit") << mapOfIds(1, 20) << qint64(10) << Bounds{{1, 10}, {11, 20}};
        QTest::newRow("one page for all") << mapOfIds(1, 3) << qint64(1000000) << Bounds{{1, 3}};
        // Counts below 1 are treated as 1. Without that, a page would take no entries and paging
        // could not advance.
        QTest::newRow("zero: one per entry") << mapOfIds(1, 3) << qint64(0) << Bounds{{1, 1}, {2, 2}, {3, 3}};
        QTest::newRow("negative: one per entry") << mapOfIds(5, 6) << qint64(-4) << Bounds{{5, 5}, {6, 6}};
        // Guards against overflow: a page end computed as start plus count would exceed qint64
        // from the second entry on.
        QTest::newRow("huge count") << mapOfIds(1, 2) << std::numeric_limits<qint64>::max() << Bounds{{1, 2}};
    }
    void pageBounds()
    {
        QFETCH(EntityIdToLastModifiedMap, map);
        QFETCH(qint64, perPage);
        QFETCH(Bounds, bounds);
        QCOMPARE(boundsOf(map.toEntityPageList(perPage)), bounds);
    }

    void pageChecksumCoversItsEntriesInOrder()
    {
        const EntityIdToLastModifiedMap map = mapOfIds(1, 25);
        const EntityPageList pages = map.toEntityPageList(10);
        QByteArray bytes;
        // With 10 entries per page, ids 21 to 25 form the third and last page, at index 2.
        for (qint64 id = 21; id <= 25; ++id) {
            // The hashed form of an entry is the id, then the time, each as 8 little-endian bytes.
            // Converting explicitly keeps the expected digest the same on a big-endian machine.
            const qint64 le[2] = {qToLittleEndian(id), qToLittleEndian(map.value(id))};
            bytes.append(reinterpret_cast<const char*>(le), sizeof le);
        }
        QCOMPARE(pages.at(2).checksum(), QCryptographicHash::hash(bytes, QCryptographicHash::Sha1));
    }

    void changedEntryChangesOnlyItsPage()
    {
        EntityIdToLastModifiedMap map = mapOfIds(1, 25);
        const EntityPageList before = map.toEntityPageList(10);
        // Id 15 lies in the second page, 11 to 20. Insert replaces its time and adds no entry, so
        // the bounds stay put and the neighbouring pages have to compare equal.
        map.insert(15, 99999);
        const EntityPageList after = map.toEntityPageList(10);
        QCOMPARE(after.size(), 3);
        QCOMPARE(after.at(0), before.at(0));
        QVERIFY(after.at(1).checksum() != before.at(1).checksum());
        QCOMPARE(after.at(2), before.at(2));
    }

    void entriesInRange_data()
    {
        QTest::addColumn<EntityIdRange>("range");
        QTest::addColumn<QList<qint64>>("ids");

        // The map holds 2, 4, 6, 8.
        QTest::newRow("existing single id") << EntityIdRange(4, 4) << QList<qint64>{4};
        QTest::newRow("missing single id") << EntityIdRange(5, 5) << QList<qint64>{};
        // Reversed bounds have to give an empty map. Walking from the position of 8 towards that
        // of 2 would run past the end.
        QTest::newRow("first above last") << EntityIdRange(8, 2) << QList<qint64>{};
        // Neither bound has to exist as a key: 3..7 starts at the next key, 4, and stops after 6.
        QTest::newRow("between entries") << EntityIdRange(3, 7) << QList<qint64>{4, 6};
        QTest::newRow("everything") << EntityIdRange(-100, 100) << QList<qint64>{2, 4, 6, 8};
        // The result is empty because the map has no id 0, not because a null range is skipped.
        QTest::newRow("null range is 0..0") << EntityIdRange() << QList<qint64>{};
    }
    void entriesInRange()
    {
        QFETCH(EntityIdRange, range);
        QFETCH(QList<qint64>, ids);
        EntityIdToLastModifiedMap map;
        for (qint64 id : {2, 4, 6, 8})
            map.insert(id, id * 10);
        const EntityIdToLastModifiedMap part = map.entriesInRange(range);
        QCOMPARE(part.keys(), ids);
        for (qint64 id : ids)
            QCOMPARE(part.value(id), id * 10);
    }

    void idsAndText_data()
    {
        QTest::addColumn<EntityIdToLastModifiedMap>("map");
        QTest::addColumn<QList<qint64>>("ids");
        QTest::addColumn<QString>("text");

        QTest::newRow("empty") << EntityIdToLastModifiedMap() << QList<qint64>{} << "EntityIdToLastModifiedMap[]";
        // Entries are given as 5, then 3, but ids and text come out sorted by id.
        QTest::newRow("two entries") << EntityIdToLastModifiedMap{{5, 250}, {3, 100}} << QList<qint64>{3, 5}
                                     << "EntityIdToLastModifiedMap[3:100, 5:250]";
        QTest::newRow("negative") << EntityIdToLastModifiedMap{{-2, -7}} << QList<qint64>{-2}
                                  << "EntityIdToLastModifiedMap[-2:-7]";
    }
    void idsAndText()
    {
        QFETCH(EntityIdToLastModifiedMap, map);
        QFETCH(QList<qint64>, ids);
        QFETCH(QString, text);
        QCOMPARE(map.entityIds().values(), ids);
        QCOMPARE(map.toString(), text);
    }
};

KORVEL_TEST_CLASS(tst_EntityIdToLastModifiedMap)
#include "tst_entityidtolastmodifiedmap.moc"
