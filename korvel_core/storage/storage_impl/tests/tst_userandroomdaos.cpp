// The user, user picture, room and membership DAOs on a real SQLite file: stored forms, the
// foreign keys between them, lookups, the picture checksum, mutual rooms and the bulk read of
// memberships with its progress lines.

#include <test_support/TestMain.h>

#include <test_support/LogCapture.h>
#include "DaoTestSupport.h"

#include <storage/RoomDao.h>
#include <storage/StorageException.h>
#include <storage/UserDao.h>
#include <storage/UserPictureDao.h>
#include <storage/UserToRoomRelationDao.h>

#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/RoomSet.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserPicture.h>
#include <persistent_data_entities/UserSet.h>
#include <persistent_data_entities/UserToRoomRelation.h>
#include <persistent_data_entities/UserToRoomRelationSet.h>

#include <QTest>

#include <functional>
#include <memory>

using storage_test::DaoFixture;
using storage_test::entryBytes;
using storage_test::sha1;

namespace
{
// Texts derive from userName and the trailing 10 and 20 are fixed, so two calls with the same
// arguments give the same field values. That lets a test compare a row read back with a freshly
// built user.
User user(qint64 userId, const QString& userName, bool isAdmin = false)
{
    UserProperties properties;
    properties.setFirstName(QStringLiteral("First ") + userName);
    properties.setEmailAddress(userName + QStringLiteral("@example.com"));
    return User(userId, userName, QStringLiteral("hash-") + userName, UserStatus::Active, isAdmin, properties, 10, 20);
}

// The name derives from the id, so room(2) is called "room 2". The trailing 30 and 40 are fixed,
// which lets roomsRoundTripAndKeepTheirMembers() compare a stored room with a second call of this
// helper.
Room room(qint64 roomId, const RoomType& roomType = RoomType::Public)
{
    RoomProperties properties;
    properties.setCanUserSelfAddToThisRoom(true);
    return Room(roomId, roomType, QStringLiteral("room %1").arg(roomId), properties, 30, 40);
}

// The pair of ids has to name an existing user and room when it is stored, because both are
// foreign keys. Tests therefore insert users and rooms first.
UserToRoomRelation membership(qint64 userId, qint64 roomId, bool isModerator = false)
{
    UserToRoomRelationProperties properties;
    properties.setIsModerator(isModerator);
    return UserToRoomRelation(userId, roomId, properties);
}

// Keeps the order of relations.list(), so a comparison checks order as well as content. Properties
// are dropped; tests that care about the moderator flag look the relation up by its two ids.
QList<QPair<qint64, qint64>> pairsOf(const UserToRoomRelationSet& relations)
{
    QList<QPair<qint64, qint64>> pairs;
    for (const UserToRoomRelation& relation : relations.list())
        pairs.append({relation.userId(), relation.roomId()});
    return pairs;
}

// Keeps the order of users.list(), so expected lists must be written in the order the DAO returns.
QList<qint64> userIdsOf(const UserSet& users)
{
    QList<qint64> ids;
    for (const User& item : users.list())
        ids.append(item.userId());
    return ids;
}

// Runs the call, which must throw; returns the exception.
StorageException thrownBy(const std::function<void()>& call)
{
    // Only StorageException is caught; another exception type passes through to the test runner.
    // The copy returned here outlives the catch block, so callers can inspect what() and where()
    // at leisure.
    try {
        call();
    } catch (const StorageException& exception) {
        return exception;
    }
    // Reached when the call did not throw. The text "no exception" then makes the caller's check
    // of what() fail and shows up in its failure message. A caller that drops the result needs
    // another check of its own.
    return StorageException(QString(), QStringLiteral("no exception"));
}
}

// Qt Test runs init() and cleanup() around each test function and each data row, so every case
// starts on a new fixture and ids such as 1 can be reused freely between tests.
class tst_UserAndRoomDaos : public QObject
{
    Q_OBJECT

private:
    // Owns the storage that the accessors below reach into. It is set between init() and cleanup()
    // only, so the accessors must not be used outside a running test.
    std::unique_ptr<DaoFixture> m_fixture;

    // The DAO pointers are fetched from the fixture at each use and not kept, because reopen() may
    // leave a pointer taken earlier pointing to the former storage.
    UserDao* users() { return m_fixture->storage().userDao(); }
    UserPictureDao* pictures() { return m_fixture->storage().userPictureDao(); }
    RoomDao* rooms() { return m_fixture->storage().roomDao(); }
    UserToRoomRelationDao* memberships() { return m_fixture->storage().userToRoomRelationDao(); }

private Q_SLOTS:
    void init() { m_fixture = std::make_unique<DaoFixture>(); }
    // Runs after a failed test too, so a failure does not leave its database to the next case.
    void cleanup() { m_fixture.reset(); }

    void usersRoundTripAndSurviveReopening()
    {
        const User alice = user(1, "alice", true);
        users()->insertOrReplaceUser(alice);
        QCOMPARE(users()->findUserByUserId(1), alice);
        QCOMPARE(users()->findUserByUserName("alice"), alice);
        // Reading again after reopening shows that the row came from the file and not from state
        // held by the first storage object.
        m_fixture->reopen();
        QCOMPARE(users()->findUserByUserId(1), alice);
        QCOMPARE(users()->selectAllUsers().list(), QList<User>{alice});

        // Same id with another user name: the row is updated in place. The old name then finds
        // nothing, and the new one finds the whole changed user.
        User renamed = alice;
        renamed.setUserName("alicia");
        users()->insertOrReplaceUser(renamed);
        QVERIFY(users()->findUserByUserName("alice").isNull());
        QCOMPARE(users()->findUserByUserName("alicia"), renamed);
        QVERIFY(users()->findUserByUserName("ALICIA").isNull()); // exact, letter case included
        // An unknown id gives a null user and no exception, so callers have to test isNull().
        QVERIFY(users()->findUserByUserId(99).isNull());
    }

    void anotherUsersNameIsRefused_data()
    {
        // The two rows tell apart two ways of getting this wrong. With REPLACE, an unreferenced
        // user 1 would vanish silently, while one with a picture would fail with a foreign key
        // error in place of the expected UNIQUE error.
        QTest::addColumn<bool>("isOtherReferenced");
        QTest::newRow("other user unreferenced") << false;
        QTest::newRow("other user has a picture") << true;
    }
    void anotherUsersNameIsRefused()
    {
        // REPLACE would delete the other account to make room for the name; an upsert on the id refuses.
        QFETCH(bool, isOtherReferenced);
        users()->insertOrReplaceUser(user(1, "alice"));
        if (isOtherReferenced)
            pictures()->insertOrReplaceUserPicture(UserPicture(1, "png", {}, 1, 2));
        // Id 2 is new, so the conflict is on the name alone and not on the id that the upsert
        // handles.
        const StorageException exception = thrownBy([this] { users()->insertOrReplaceUser(user(2, "alice")); });
        QVERIFY2(exception.what().contains("UNIQUE constraint failed: USER.USER_NAME"), qPrintable(exception.what()));
        // The text after the colon is left unchecked; the prefix pins the class and method that
        // where() reports.
        QVERIFY2(exception.where().startsWith("storage_impl::UserDaoImpl::insertOrReplaceUser:"),
                 qPrintable(exception.where()));
        // The refused insert leaves no row 2 behind, and the name still belongs to user 1.
        QCOMPARE(userIdsOf(users()->selectAllUsers()), QList<qint64>{1});
        QCOMPARE(users()->findUserByUserName("alice").userId(), 1);
    }

    // A null QString is bound as SQL NULL and hits the NOT NULL rule, while an empty one is stored
    // as empty text. Code that builds users must keep the two apart.
    void nullTextsViolateNotNull()
    {
        User nameless = user(3, "x");
        nameless.setUserName(QString());
        // Must be set before the call that logs. Qt Test also fails the test if the message never
        // comes, and this is what proves the failure here, since the result of thrownBy() is
        // dropped.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("NOT NULL constraint failed: USER.USER_NAME"));
        thrownBy([&] { users()->insertOrReplaceUser(nameless); });
        User emptyName = user(4, "y");
        emptyName.setUserName(QStringLiteral(""));
        users()->insertOrReplaceUser(emptyName); // empty but not null is a value
        QCOMPARE(users()->findUserByUserName(QStringLiteral("")).userId(), 4);
    }

    void storedValuesAreReadLeniently()
    {
        // Rows written by older code or by hand: any non-zero IS_ADMIN, NULL properties, a status
        // outside the table.
        m_fixture->exec("INSERT INTO USER VALUES (1, 'a', 'h', 0, 5, NULL, 1, 2)");
        m_fixture->exec("INSERT INTO USER VALUES (2, 'b', 'h', 0, 0, NULL, 1, 2)");
        m_fixture->exec("INSERT INTO USER VALUES (3, 'c', 'h', 7, 1, NULL, 1, 2)");
        // User 1 has IS_ADMIN 5 and is still listed as an admin, so the filter has to test for
        // non-zero. A comparison with 1 would return user 3 alone.
        QCOMPARE(userIdsOf(users()->selectUsersByAdminRole(true)), (QList<qint64>{1, 3}));
        QCOMPARE(userIdsOf(users()->selectUsersByAdminRole(false)), QList<qint64>{2});
        // NULL properties read as default properties, not as an error.
        QCOMPARE(users()->findUserByUserId(1).properties(), UserProperties());
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Unexpected intValue:.*7"));
        // Status 7 is logged as critical and read as Suspended, so an unknown number does not turn
        // into an active account.
        QCOMPARE(users()->findUserByUserId(3).status(), UserStatus(UserStatus::Suspended));

        m_fixture->exec("INSERT INTO ROOM VALUES (1, 1, NULL, NULL, 1, 2)");
        const Room stored = rooms()->findRoomByRoomId(1);
        QCOMPARE(stored.roomType(), RoomType(RoomType::Public));
        // QString compares null and empty as equal, so this accepts either form for a NULL room
        // name.
        QCOMPARE(stored.roomName(), QString(""));
        QCOMPARE(stored.properties(), RoomProperties());
    }

    // The checksum is the SHA-1 of one entry per requested user who has a picture, made from the
    // user id and the picture's last modified time. Image bytes do not enter it, so a new picture
    // has to bring a new time to be noticed.
    void picturesAndTheirChecksum()
    {
        users()->insertOrReplaceUser(user(5, "e"));
        users()->insertOrReplaceUser(user(6, "f"));
        QVERIFY(pictures()->findUserPictureByUserId(5).isNull());
        // -1 stands for "no picture", which keeps it apart from a real time of 0.
        QCOMPARE(pictures()->userPictureLastModifiedUtcMillisByUserId(5), -1);
        QCOMPARE(pictures()->usersPicturesChecksumByUsersIds({}), sha1({}));
        // Users 5 and 6 exist but have no pictures, so the result equals that of an empty request:
        // the SHA-1 of no bytes.
        QCOMPARE(pictures()->usersPicturesChecksumByUsersIds({5, 6}), sha1({}));

        const UserPicture picture(5, QByteArray("\x89PNG", 4), {}, 100, 777);
        pictures()->insertOrReplaceUserPicture(picture);
        QCOMPARE(pictures()->findUserPictureByUserId(5), picture);
        QCOMPARE(pictures()->userPictureLastModifiedUtcMillisByUserId(5), 777);
        QCOMPARE(pictures()->usersPicturesChecksumByUsersIds({5}), sha1(entryBytes(5, 777)));
        // User 6 has no picture yet and 99 does not exist. Both add nothing, and the checksum
        // equals that of user 5 alone.
        QCOMPARE(pictures()->usersPicturesChecksumByUsersIds({6, 5, 99}), sha1(entryBytes(5, 777)));
        // typeof() shows the storage class, which a read through the DAO would hide: image bytes
        // are a blob and empty properties are stored as NULL.
        QCOMPARE(m_fixture->rows("SELECT typeof(IMAGE_DATA), typeof(PROPERTIES) FROM USER_PICTURE"),
                 (QList<QStringList>{{"blob", "null"}}));

        pictures()->insertOrReplaceUserPicture(UserPicture(6, "b", {}, 1, 2));
        pictures()->insertOrReplaceUserPicture(UserPicture(5, "c", {}, 100, 778)); // replaced, new time
        // User 5 now counts with 778 instead of 777. User 6 counts with 2, its last modified time,
        // and not with 1, its creation time.
        QCOMPARE(pictures()->usersPicturesChecksumByUsersIds({5, 6}), sha1(entryBytes(5, 778) + entryBytes(6, 2)));
        QCOMPARE(pictures()->userPictureCount(), 2);

        const StorageException orphan =
            thrownBy([this] { pictures()->insertOrReplaceUserPicture(UserPicture(42, "x", {}, 1, 1)); });
        QVERIFY2(orphan.what().contains("FOREIGN KEY constraint failed"), qPrintable(orphan.what()));
        QVERIFY(orphan.where().startsWith("storage_impl::UserPictureDaoImpl::insertOrReplaceUserPicture:"));

        // The picture row refers to the user, so the user cannot be deleted first. The order
        // below, picture and then user, is the one callers must follow.
        const StorageException referenced = thrownBy([this] { users()->deleteUserByUserId(5); });
        QVERIFY(referenced.what().contains("FOREIGN KEY constraint failed"));
        pictures()->deleteUserPictureByUserId(5);
        users()->deleteUserByUserId(5);
        QVERIFY(users()->findUserByUserId(5).isNull());
        users()->deleteUserByUserId(5); // a missing row is no error
        QCOMPARE(pictures()->userPictureCount(), 1);
    }

    void roomsRoundTripAndKeepTheirMembers()
    {
        QCOMPARE(rooms()->nextRoomId(), 1); // room ids count on their own
        QCOMPARE(users()->nextUserId(), 1);
        QCOMPARE(users()->nextUserId(), 2);
        // ID_COUNTER holds the next id to hand out. Users asked twice and got 1 and 2, so their
        // row says 3; rooms asked once, so theirs says 2.
        QCOMPARE(m_fixture->rows("SELECT * FROM ID_COUNTER ORDER BY ENTITY_TYPE"),
                 (QList<QStringList>{{"1", "3"}, {"2", "2"}}));

        rooms()->insertOrReplaceRoom(room(2, RoomType::Private));
        rooms()->insertOrReplaceRoom(room(1));
        QCOMPARE(rooms()->findRoomByRoomId(2), room(2, RoomType::Private));
        QVERIFY(rooms()->findRoomByRoomId(3).isNull());
        QCOMPARE(rooms()->selectAllRooms().roomIds().values(), (QList<qint64>{1, 2}));

        users()->insertOrReplaceUser(user(1, "a"));
        memberships()->insertOrReplaceUserToRoomRelation(membership(1, 1));
        // Deleting a room does not remove its memberships; the foreign key refuses the deletion
        // until they have been deleted.
        const StorageException exception = thrownBy([this] { rooms()->deleteRoomByRoomId(1); });
        QVERIFY(exception.what().contains("FOREIGN KEY constraint failed"));
        QVERIFY(exception.where().startsWith("storage_impl::RoomDaoImpl::deleteRoomByRoomId:"));
        memberships()->deleteUserToRoomRelationByUserIdAndRoomId(1, 1);
        rooms()->deleteRoomByRoomId(1);
        // Deleting a room that is already gone is no error, as with users.
        rooms()->deleteRoomByRoomId(1);
        QCOMPARE(rooms()->selectAllRooms().roomIds().values(), QList<qint64>{2});
    }

    void membershipLookups()
    {
        for (qint64 id : {2, 4, 9})
            users()->insertOrReplaceUser(user(id, QString::number(id)));
        for (qint64 id : {3, 5, 7})
            rooms()->insertOrReplaceRoom(room(id));
        // The rows are inserted out of order on purpose: the lists expected below come sorted by
        // user id and then by room id.
        memberships()->insertOrReplaceUserToRoomRelation(membership(9, 7));
        memberships()->insertOrReplaceUserToRoomRelation(membership(2, 7));
        memberships()->insertOrReplaceUserToRoomRelation(membership(2, 3));
        memberships()->insertOrReplaceUserToRoomRelation(membership(4, 5));
        memberships()->insertOrReplaceUserToRoomRelation(membership(2, 3, true)); // replaces the properties

        QVERIFY(memberships()->findUserToRoomRelationByUserIdAndRoomId(2, 3).properties().isModerator());
        QVERIFY(memberships()->findUserToRoomRelationByUserIdAndRoomId(9, 3).isNull());
        using Pairs = QList<QPair<qint64, qint64>>;
        QCOMPARE(pairsOf(memberships()->selectUserToRoomRelationsByUserId(2)), (Pairs{{2, 3}, {2, 7}}));
        QCOMPARE(pairsOf(memberships()->selectUserToRoomRelationsByRoomId(7)), (Pairs{{2, 7}, {9, 7}}));
        // The ids are passed as 7, 3, yet the result is still ordered by user and then room, so
        // the order of the request does not matter.
        QCOMPARE(pairsOf(memberships()->selectUserToRoomRelationsByRoomIds({7, 3})), (Pairs{{2, 3}, {2, 7}, {9, 7}}));
        // An empty id list gives an empty result, not an SQL error and not all rows.
        QCOMPARE(pairsOf(memberships()->selectUserToRoomRelationsByRoomIds({})), Pairs());
        QCOMPARE(pairsOf(memberships()->selectAllUserToRoomRelations()), (Pairs{{2, 3}, {2, 7}, {4, 5}, {9, 7}}));

        // User 2 is in rooms 3 and 7, user 9 in room 7, so they share room 7. The asking user is
        // part of the result, even when in no room at all, as user 77 shows below.
        QCOMPARE(memberships()->userIdsByMutualRooms(2).values(), (QList<qint64>{2, 9}));
        QCOMPARE(memberships()->userIdsByMutualRooms(9).values(), (QList<qint64>{2, 9}));
        QCOMPARE(memberships()->userIdsByMutualRooms(4).values(), QList<qint64>{4}); // alone in a room
        QCOMPARE(memberships()->userIdsByMutualRooms(77).values(), QList<qint64>{77}); // in no room

        const StorageException exception =
            thrownBy([this] { memberships()->insertOrReplaceUserToRoomRelation(membership(2, 99)); });
        QVERIFY(exception.what().contains("FOREIGN KEY constraint failed"));
        QVERIFY(exception.where().startsWith("storage_impl::UserToRoomRelationDaoImpl::"
                                             "insertOrReplaceUserToRoomRelation:"));
        QVERIFY(memberships()->findUserToRoomRelationByUserIdAndRoomId(2, 99).isNull());
    }

    void bulkReadLogsItsProgress_data()
    {
        QTest::addColumn<int>("userCount"); // each in every one of 100 rooms
        QTest::addColumn<QStringList>("lines");
        // With no rows there is a heading but no percentage line, so nothing is divided by a total
        // of 0.
        QTest::newRow("empty") << 0 << QStringList{"Reading 0 user-to-room relations..."};
        // 700 users in 100 rooms make 70000 rows. A progress line comes after 50000, which is
        // 71.43 percent, and a last one at the end.
        QTest::newRow("70000") << 700
                               << QStringList{"Reading 70000 user-to-room relations...", "50000 - 71.43%",
                                              "70000 - 100.00%"};
        // 100000 is an exact multiple of the 50000 step. The final line must appear once here, not
        // once for the step and again for the end.
        QTest::newRow("100000") << 1000
                                << QStringList{"Reading 100000 user-to-room relations...", "50000 - 50.00%",
                                               "100000 - 100.00%"};
    }
    void bulkReadLogsItsProgress()
    {
        QFETCH(int, userCount);
        QFETCH(QStringList, lines);
        m_fixture->exec("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
                        "INSERT INTO ROOM SELECT i, 1, 'r', NULL, 1, 1 FROM n");
        // The recursive part yields i = 1 before it tests its limit, so a count of 0 would still
        // insert one user. The outer WHERE removes that row; arg() fills both places marked %1.
        m_fixture->exec(QString("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                "INSERT INTO USER SELECT i, 'u' || i, 'h', 0, 0, NULL, 1, 1 FROM n WHERE %1 > 0")
                            .arg(userCount));
        // The join without a condition pairs each user with each room, giving userCount * 100
        // memberships.
        m_fixture->exec("INSERT INTO USER_TO_ROOM_RELATION SELECT USER_ID, ROOM_ID, NULL FROM USER, ROOM");

        UserToRoomRelationSet all;
        QStringList debugLines;
        {
            // The capture ends with this block, so it holds the lines of the bulk read and none
            // from the checks that follow.
            LogCapture log;
            all = memberships()->selectAllUserToRoomRelations();
            debugLines = log.texts(QtDebugMsg);
        }
        QCOMPARE(all.size(), qsizetype(userCount) * 100);
        QVERIFY(!debugLines.isEmpty());
        // The last line carries a duration that differs from run to run. It is taken off and
        // checked by its start and end, which leaves the remaining lines for an exact comparison.
        const QString done = debugLines.takeLast();
        QVERIFY2(done.startsWith(QString("Done. Read %1 user-to-room relations in ").arg(userCount * 100)) &&
                     done.endsWith(" millis."),
                 qPrintable(done));
        QCOMPARE(debugLines, lines);
    }
};

KORVEL_TEST_CLASS(tst_UserAndRoomDaos)
#include "tst_userandroomdaos.moc"
