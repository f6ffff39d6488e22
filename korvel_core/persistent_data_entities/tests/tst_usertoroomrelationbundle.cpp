// The membership bundle: the full set and its two indexes stay in step through every change, and
// lookups of users or rooms without memberships give empty sets.

#include <test_support/TestMain.h>

#include <persistent_data_entities/UserToRoomRelationBundle.h>

#include <QTest>

namespace
{
using Pairs = QList<QPair<qint64, qint64>>;

// The pinned flag is what tells a replacement from the relation it replaces.
UserToRoomRelation pinnedRelation(qint64 userId, qint64 roomId, bool isPinned = false)
{
    UserToRoomRelationProperties properties;
    properties.setIsPinned(isPinned);
    return UserToRoomRelation(userId, roomId, properties);
}

// Keeps the order of list(), so comparing the result checks the sorting as well as the content.
Pairs relationPairs(const UserToRoomRelationSet& relations)
{
    Pairs pairs;
    for (const UserToRoomRelation& r : relations.list())
        pairs.append({r.userId(), r.roomId()});
    return pairs;
}

// Every relation of the full set in both its indexes with equal content, and no index holding more.
void verifyIndexes(const UserToRoomRelationBundle& bundle)
{
    // Looking up each index entry in the full set finds foreign or outdated relations; the totals
    // compared at the end find missing ones. By default a failed QCOMPARE returns only from this
    // helper: the calling test is marked as failed but runs on.
    qsizetype inUserSets = 0;
    for (const qint64 userId : bundle.all().userIds()) {
        const UserToRoomRelationSet set = bundle.relationsByUserId(userId);
        inUserSets += set.size();
        for (const UserToRoomRelation& r : set.list())
            QCOMPARE(bundle.all().find(r.userId(), r.roomId()), r);
    }
    qsizetype inRoomSets = 0;
    for (const qint64 roomId : bundle.all().roomIds()) {
        const UserToRoomRelationSet set = bundle.relationsByRoomId(roomId);
        inRoomSets += set.size();
        for (const UserToRoomRelation& r : set.list())
            QCOMPARE(bundle.all().find(r.userId(), r.roomId()), r);
    }
    QCOMPARE(inUserSets, bundle.all().size());
    QCOMPARE(inRoomSets, bundle.all().size());
}
}

class tst_UserToRoomRelationBundle : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emptyBundle()
    {
        // The braces matter: with parentheses this line would declare a function instead of a
        // bundle.
        const UserToRoomRelationBundle bundle{UserToRoomRelationSet()};
        QCOMPARE(bundle.relationsByUserId(1).size(), 0);
        QCOMPARE(bundle.relationsByRoomId(1).size(), 0);
        QCOMPARE(bundle.relationsByRoomIds({1, 2}).size(), 0);
        QCOMPARE(bundle.toString(), QString("UserToRoomRelationBundle[m_all.size()=0]"));
    }

    void builtFromSet()
    {
        // The relations are given unsorted, with (3, 5) first, so the ordered results below show
        // that both indexes sort by user and then by room.
        const UserToRoomRelationBundle bundle(
            UserToRoomRelationSet({pinnedRelation(3, 5), pinnedRelation(1, 2), pinnedRelation(1, 5), pinnedRelation(2, 2),
                                   pinnedRelation(1, 9)}));
        QCOMPARE(relationPairs(bundle.relationsByUserId(1)), (Pairs{{1, 2}, {1, 5}, {1, 9}}));
        QCOMPARE(relationPairs(bundle.relationsByRoomId(5)), (Pairs{{1, 5}, {3, 5}}));
        // The rooms are merged into one set ordered by user first, so room 2 and room 5 alternate
        // in the result. Unknown room 7 adds nothing, and (1, 9) stays out because room 9 was not
        // asked for.
        QCOMPARE(relationPairs(bundle.relationsByRoomIds({5, 2, 7})), (Pairs{{1, 2}, {1, 5}, {2, 2}, {3, 5}}));
        QCOMPARE(bundle.toString(), QString("UserToRoomRelationBundle[m_all.size()=5]"));
        verifyIndexes(bundle);
    }

    void replaceChangesAllThreePlaces()
    {
        UserToRoomRelationBundle bundle(UserToRoomRelationSet({pinnedRelation(1, 2), pinnedRelation(2, 2)}));
        // The pair (1, 2) exists already, so the size must stay 2 while the new flag shows up in
        // the full set, the user index and the room index.
        bundle.insertOrReplace(pinnedRelation(1, 2, true));
        QCOMPARE(bundle.all().size(), 2);
        QVERIFY(bundle.all().find(1, 2).properties().isPinned());
        QVERIFY(bundle.relationsByUserId(1).find(1, 2).properties().isPinned());
        QVERIFY(bundle.relationsByRoomId(2).find(1, 2).properties().isPinned());
        // Neither user 4 nor room 8 is known yet, so both indexes need a new entry.
        bundle.insertOrReplace(pinnedRelation(4, 8));
        QCOMPARE(relationPairs(bundle.relationsByRoomId(8)), (Pairs{{4, 8}}));
        verifyIndexes(bundle);
    }

    void remove_data()
    {
        QTest::addColumn<qint64>("userId");
        QTest::addColumn<qint64>("roomId");
        QTest::addColumn<Pairs>("left");
        // (3, 5) is the only membership of user 3, while room 5 keeps (1, 5): one index loses an
        // entire entry and the other only one relation.
        QTest::newRow("last of its room") << qint64(3) << qint64(5) << Pairs{{1, 2}, {1, 5}, {2, 2}};
        // User 1 keeps (1, 5) and room 2 keeps (2, 2), so neither index entry may vanish.
        QTest::newRow("one of several") << qint64(1) << qint64(2) << Pairs{{1, 5}, {2, 2}, {3, 5}};
        // User 2 and room 5 both exist, but not as a pair; removing must match both ids and here
        // change nothing.
        QTest::newRow("pair not stored") << qint64(2) << qint64(5) << Pairs{{1, 2}, {1, 5}, {2, 2}, {3, 5}};
        QTest::newRow("user and room unknown") << qint64(7) << qint64(7) << Pairs{{1, 2}, {1, 5}, {2, 2}, {3, 5}};
    }

    void remove()
    {
        QFETCH(qint64, userId);
        QFETCH(qint64, roomId);
        QFETCH(Pairs, left);
        UserToRoomRelationBundle bundle(
            UserToRoomRelationSet({pinnedRelation(1, 2), pinnedRelation(1, 5), pinnedRelation(2, 2), pinnedRelation(3, 5)}));
        bundle.remove(userId, roomId);
        QCOMPARE(relationPairs(bundle.all()), left);
        // Holds for each row, also for unknown user 7: the lookup gives an empty set, in which
        // find returns a null relation.
        QCOMPARE(bundle.relationsByUserId(userId).find(userId, roomId).isNull(), true);
        verifyIndexes(bundle);
    }

    void removingLastMembershipsEmptiesIndexes()
    {
        UserToRoomRelationBundle bundle(UserToRoomRelationSet({pinnedRelation(3, 5)}));
        bundle.remove(3, 5);
        // The full set is empty now, so verifyIndexes would have no ids to walk; the indexes are
        // asked for the old ids directly.
        QCOMPARE(bundle.relationsByRoomId(5).size(), 0);
        QCOMPARE(bundle.relationsByUserId(3).size(), 0);
        QCOMPARE(bundle.relationsByRoomIds({5}).size(), 0);
        QCOMPARE(bundle.all().size(), 0);
    }
};

KORVEL_TEST_CLASS(tst_UserToRoomRelationBundle)
#include "tst_usertoroomrelationbundle.moc"
