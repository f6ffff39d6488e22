/*
 * Pins down the checksum, null state and text form of UsersToRoomsChart. The tests assemble the
 * expected bytes by hand with ByteArrayUtil, hash them with SHA-1 and compare the digest with
 * checksum(), which fixes the byte layout itself. A data-driven test then compares a chart built
 * from the shared constants with charts that vary one point of it. The constants must stay
 * unchanged between tests, so a row that varies one works on a copy.
 */
#include <test_support/TestMain.h>

#include <persistent_data_entities/UsersToRoomsChart.h>

#include <qtaux_core/prime/ByteArrayUtil.h>

#include <QCryptographicHash>
#include <QTest>

namespace
{
// The other properties keep their defaults, so two memberships of the same pair can differ only in
// the moderator flag.
UserToRoomRelation membership(qint64 userId, qint64 roomId, bool isModerator = false)
{
    UserToRoomRelationProperties properties;
    properties.setIsModerator(isModerator);
    return UserToRoomRelation(userId, roomId, properties);
}

// Each time is the id times 100; checksumChanges_data rebuilds this map from that formula.
const UsersToRoomsChart::LastModifiedById users{{1, 100}, {2, 200}, {3, 300}};
const UsersToRoomsChart::LastModifiedById rooms{{10, 1000}, {20, 2000}};
const QList<UserToRoomRelation> memberships{membership(1, 10, true), membership(2, 10), membership(2, 20),
                                            membership(3, 20)};
}

class TestUsersToRoomsChart : public QObject
{
    Q_OBJECT

private slots:
    void nullChart()
    {
        const UsersToRoomsChart chart;
        QVERIFY(chart.isNull());
        QCOMPARE(chart.targetUserId(), 0);
        // The null chart's first byte is 1, where the filled charts below append 0. Eight zero
        // bytes follow, in the place of the target user id.
        QCOMPARE(chart.checksum(), QCryptographicHash::hash(QByteArray::fromHex("010000000000000000"),
                                                            QCryptographicHash::Sha1));
        QCOMPARE(chart.toString(), QString("UsersToRoomsChart[Null]"));
    }

    void checksumOfCanonicalBytes()
    {
        const UsersToRoomsChart chart(7, {{1, 100}}, {{10, 1000}}, {membership(1, 10, true)});
        QByteArray canonical;
        ByteArrayUtil::appendInt8(canonical, 0);
        // In order: target user 7, user 1 with time 100, room 10 with time 1000, then the pair of
        // user 1 and room 10. No list length stands between the parts.
        for (qint64 value : {7, 1, 100, 10, 1000, 1, 10})
            ByteArrayUtil::appendInt64(canonical, value);
        // The properties are taken from their own toByteArray(), so this test fixes their place in
        // the layout but not their encoding.
        ByteArrayUtil::appendByteArray(canonical, membership(1, 10, true).properties().toByteArray());
        QCOMPARE(chart.checksum(), QCryptographicHash::hash(canonical, QCryptographicHash::Sha1));
        QCOMPARE(chart.checksum().size(), 20);
    }

    void checksumChanges_data()
    {
        QTest::addColumn<UsersToRoomsChart>("other");
        QTest::addColumn<bool>("sameChecksum");

        QTest::newRow("same entries") << UsersToRoomsChart(5, users, rooms, memberships) << true;
        // Inserts 3, 2, 1 with times 300, 200, 100: the same content as users, so the checksum
        // must not depend on the order of insertion.
        UsersToRoomsChart::LastModifiedById filledBackwards;
        for (qint64 id : {3, 2, 1})
            filledBackwards.insert(id, id * 100);
        QTest::newRow("maps filled in another order") << UsersToRoomsChart(5, filledBackwards, rooms, memberships) << true;

        UsersToRoomsChart::LastModifiedById touched = users;
        touched[2] = 201;
        QTest::newRow("one user's time") << UsersToRoomsChart(5, touched, rooms, memberships) << false;
        UsersToRoomsChart::LastModifiedById touchedRooms = rooms;
        touchedRooms[20] = 2001;
        QTest::newRow("one room's time") << UsersToRoomsChart(5, users, touchedRooms, memberships) << false;
        QList<UserToRoomRelation> promoted = memberships;
        // Index 3 already holds (3, 20), so the moderator flag is the only thing that changes.
        promoted[3] = membership(3, 20, true);
        QTest::newRow("one membership property") << UsersToRoomsChart(5, users, rooms, promoted) << false;
        QList<UserToRoomRelation> reordered = memberships;
        // Swaps (1, 10) and (2, 10). Unlike the maps, the memberships are hashed in the order
        // given, so equal checksums need equally ordered lists.
        reordered.swapItemsAt(0, 1);
        QTest::newRow("membership order") << UsersToRoomsChart(5, users, rooms, reordered) << false;
        QTest::newRow("target user") << UsersToRoomsChart(6, users, rooms, memberships) << false;
        QTest::newRow("a user fewer") << UsersToRoomsChart(5, {{1, 100}, {2, 200}}, rooms, memberships) << false;
        QTest::newRow("null against empty") << UsersToRoomsChart() << false;
    }

    void checksumChanges()
    {
        QFETCH(UsersToRoomsChart, other);
        QFETCH(bool, sameChecksum);
        const UsersToRoomsChart chart(5, users, rooms, memberships);
        // Comparing the outcome with a flag lets one body serve both the rows that must match and
        // those that must differ.
        QCOMPARE(chart.checksum() == other.checksum(), sameChecksum);
    }

    void text()
    {
        const UsersToRoomsChart chart(5, users, rooms, memberships);
        QVERIFY(!chart.isNull());
        QCOMPARE(chart.toString(), QString("UsersToRoomsChart[m_targetUserId=5, m_userIdToLastModifiedPairs.size()=3, "
                                           "m_roomIdToLastModifiedPairs.size()=2, m_userToRoomRelations.size()=4]"));
    }

    void largeChart()
    {
        // More canonical bytes than one feed block: the digest must still be that of the whole.
        UsersToRoomsChart::LastModifiedById manyUsers;
        QList<UserToRoomRelation> manyMemberships;
        QByteArray canonical;
        ByteArrayUtil::appendInt8(canonical, 0);
        ByteArrayUtil::appendInt64(canonical, 1);
        // The user pairs alone take 10000 * 16 = 160000 bytes, above the 131072 checked below.
        // They must all be appended before the first membership, hence two separate loops.
        for (qint64 id = 1; id <= 10000; ++id) {
            manyUsers.insert(id, id * 7);
            ByteArrayUtil::appendInt64(canonical, id);
            ByteArrayUtil::appendInt64(canonical, id * 7);
        }
        for (qint64 id = 1; id <= 3000; ++id) {
            // Odd user ids become moderators, so the property bytes vary along the list.
            manyMemberships.append(membership(id, 10, id % 2));
            ByteArrayUtil::appendInt64(canonical, id);
            ByteArrayUtil::appendInt64(canonical, 10);
            ByteArrayUtil::appendByteArray(canonical, manyMemberships.constLast().properties().toByteArray());
        }
        // An empty room map adds no bytes: the memberships follow the last user pair directly.
        const UsersToRoomsChart chart(1, manyUsers, {}, manyMemberships);
        // Guards the test itself: with fewer entries the comparison could pass without leaving the
        // first block.
        QVERIFY(canonical.size() > 128 * 1024);
        QCOMPARE(chart.checksum(), QCryptographicHash::hash(canonical, QCryptographicHash::Sha1));
    }
};

KORVEL_TEST_CLASS(TestUsersToRoomsChart)
#include "tst_userstoroomschart.moc"
