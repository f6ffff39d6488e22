/*
 * Checks UserToRoomRelationSet as a sorted container without duplicates, ordered by user id and
 * then room id. Sets are built from unsorted lists, changed through insertOrReplace and remove,
 * and read back through list(), find() and the id views. Order is compared on bare id pairs, while
 * properties are checked separately through find().
 */
#include <test_support/TestMain.h>

#include <persistent_data_entities/UserToRoomRelationSet.h>

#include <QTest>

namespace
{
UserToRoomRelation relation(qint64 userId, qint64 roomId, bool isModerator = false)
{
    UserToRoomRelationProperties properties;
    properties.setIsModerator(isModerator);
    return UserToRoomRelation(userId, roomId, properties);
}

using Pairs = QList<QPair<qint64, qint64>>;

Pairs pairsOf(const UserToRoomRelationSet& set)
{
    Pairs pairs;
    for (const UserToRoomRelation& r : set.list())
        pairs.append({r.userId(), r.roomId()});
    return pairs;
}
}

class tst_UserToRoomRelationSet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void insertOrReplace_data()
    {
        QTest::addColumn<qint64>("userId");
        QTest::addColumn<qint64>("roomId");
        QTest::addColumn<Pairs>("pairs");

        // The set holds (5, 7) and (6, 1).
        QTest::newRow("same user, lower room: first") << qint64(5) << qint64(3) << Pairs{{5, 3}, {5, 7}, {6, 1}};
        // Room 9 is the highest, yet the pair goes before (6, 1) because the user id is compared
        // first.
        QTest::newRow("same user, higher room: between") << qint64(5) << qint64(9) << Pairs{{5, 7}, {5, 9}, {6, 1}};
        QTest::newRow("last user, higher room: appended") << qint64(6) << qint64(2) << Pairs{{5, 7}, {6, 1}, {6, 2}};
        // Room 0 is the lowest, but user 8 puts the pair last.
        QTest::newRow("new user above all") << qint64(8) << qint64(0) << Pairs{{5, 7}, {6, 1}, {8, 0}};
        QTest::newRow("same pair: replaced") << qint64(5) << qint64(7) << Pairs{{5, 7}, {6, 1}};
        // A match at the very end must be replaced, not taken for an append.
        QTest::newRow("last pair: replaced") << qint64(6) << qint64(1) << Pairs{{5, 7}, {6, 1}};
    }
    void insertOrReplace()
    {
        QFETCH(qint64, userId);
        QFETCH(qint64, roomId);
        QFETCH(Pairs, pairs);
        // Given in descending order, so the expected pairs also show that the constructor sorts.
        UserToRoomRelationSet set(QList<UserToRoomRelation>{relation(6, 1), relation(5, 7)});
        set.insertOrReplace(relation(userId, roomId, true));
        QCOMPARE(pairsOf(set), pairs);
        // The two initial relations have the flag off. In the replacing rows the pairs stay the
        // same, so only this check shows that the new relation took the old one's place.
        QVERIFY(set.find(userId, roomId).properties().isModerator());
    }

    void findAndRemove()
    {
        UserToRoomRelationSet set(QList<UserToRoomRelation>{relation(1, 10), relation(2, 10), relation(2, 20)});
        QVERIFY(!set.find(2, 20).isNull());
        QVERIFY(set.find(1, 20).isNull()); // user present, other room
        // User 1 and room 20 both occur, but not together, so nothing is removed.
        set.remove(1, 20);
        QCOMPARE(set.size(), 3);
        set.remove(2, 10);
        QCOMPARE(pairsOf(set), (Pairs{{1, 10}, {2, 20}}));
    }

    void idLists()
    {
        // (2, 10) is given twice and kept once, hence size 3 from four relations.
        const UserToRoomRelationSet set(
            QList<UserToRoomRelation>{relation(2, 20), relation(1, 10), relation(2, 10), relation(2, 10)});
        QCOMPARE(set.size(), 3);
        QCOMPARE(set.userIds().values(), (QList<qint64>{1, 2}));
        QCOMPARE(set.roomIds().values(), (QList<qint64>{10, 20}));
        // Turns the relation around: (1, 10) and (2, 10) become room 10 with users 1 and 2.
        const QMap<qint64, FlatSet<qint64>> byRoom = set.userIdsByRoomId();
        QCOMPARE(byRoom.keys(), (QList<qint64>{10, 20}));
        QCOMPARE(byRoom.value(10).values(), (QList<qint64>{1, 2}));
        QCOMPARE(byRoom.value(20).values(), (QList<qint64>{2}));
        QVERIFY(UserToRoomRelationSet().userIdsByRoomId().isEmpty());
    }

    void toString()
    {
        QCOMPARE(UserToRoomRelationSet().toString(), QStringLiteral("UserToRoomRelationSet[]"));
        const UserToRoomRelationSet set(QList<UserToRoomRelation>{relation(3, 4)});
        // The properties' text comes from the object itself, so only the user:room:properties
        // frame is fixed here.
        QCOMPARE(set.toString(), QStringLiteral("UserToRoomRelationSet[3:4:%1]")
                                     .arg(relation(3, 4).properties().toString()));
    }
};

KORVEL_TEST_CLASS(tst_UserToRoomRelationSet)
#include "tst_usertoroomrelationset.moc"
