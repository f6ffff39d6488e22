// The two watchers of engine events: the rooms' display names per viewer (private pairs, named and
// unnamed public rooms, refresh on room and user updates with one signal per changed kept title,
// deleted rooms), and the server property watcher's one signal per change of its type.

#include "HandlerFixture.h"

#include <network_message_processor/impl/RoomsDisplayNamesWatcher.h>

#include <korvel_server_core/fan_out/ServerPropertyWatcher.h>

#include <engine/RoomEngine.h>
#include <engine/ServerPropertyEngine.h>
#include <engine/UserEngine.h>
#include <engine/UserToRoomRelationEngine.h>
#include <persistent_data_entities/PushNotificationOptions.h>
#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserToRoomRelation.h>

#include <test_support/LogCapture.h>
#include <test_support/TestMain.h>

#include <QSignalSpy>

// Checks when RoomsDisplayNamesWatcher works a title out, keeps it, refreshes it and signals, and
// that ServerPropertyWatcher answers to its own property type alone. A fresh fixture with users 1
// to 4 and four rooms is built before each test or data row and dropped after it. The refresh
// tests ask for some titles first, since asking is what makes the watcher keep one, then attach a
// signal spy, change data through the engine and compare at once, without running an event loop. A
// title nobody asked for gives no signal, so the calls before the spy decide the expected pairs.
class tst_Watchers : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<HandlerFixture> m_fixture;
    // Not owned, as its parent is the engine. It belongs to one fixture, so init fetches it again
    // after building the next.
    RoomsDisplayNamesWatcher* m_watcher = nullptr;
    // Given by the engine when init creates the room, so tests use this field and not a fixed
    // number.
    qint64 m_privateRoomId = 0;

    Engine* engine() const { return m_fixture->engine(); }

    // Reads the whole user, changes one property and writes the user back, so the other properties
    // stay as they were and the watcher sees an ordinary user update.
    void setNickname(qint64 userId, const QString& nickname)
    {
        User user = engine()->userEngine()->findUserByUserId(userId);
        UserProperties properties = user.properties();
        properties.setNickname(nickname);
        user.setProperties(properties);
        engine()->userEngine()->updateUser(user);
    }

    // Goes through updateRoom even when the name is the same, which one test relies on. An empty
    // name makes a public room unnamed.
    void rename(qint64 roomId, const QString& name)
    {
        Room room = engine()->roomEngine()->findRoomByRoomId(roomId);
        room.setRoomName(name);
        engine()->roomEngine()->updateRoom(room);
    }

    // (room, viewer) pairs signalled, in order.
    static QList<QPair<qint64, qint64>> pairsOf(const QSignalSpy& spy)
    {
        QList<QPair<qint64, qint64>> pairs;
        for (const QList<QVariant>& arguments : spy)
            pairs << qMakePair(arguments.at(0).toLongLong(), arguments.at(1).toLongLong());
        return pairs;
    }

private Q_SLOTS:
    void init()
    {
        m_fixture = std::make_unique<HandlerFixture>();
        QVERIFY(m_fixture->isValid());
        for (qint64 userId = 1; userId <= 4; ++userId)
            m_fixture->addUser(userId);
        // Public "room10" {1, 2, 3}, public unnamed 20 {1, 2}, private 30 {4} alone.
        m_fixture->addRoom(10, {1, 2, 3});
        m_fixture->addRoom(20, {1, 2});
        // addRoom gives a room a name, as "room10" shows, so it is cleared here to get a title
        // made of member names.
        rename(20, QString());
        engine()->roomEngine()->createRoom(Room(30, RoomType::Private, QString(), RoomProperties(), 1, 1),
                                           {UserToRoomRelation(4, 30, UserToRoomRelationProperties())});
        engine()->roomEngine()->createPrivateRoom(1, 2);
        m_privateRoomId = engine()->roomEngine()->findPrivateRoomByUserIds(1, 2).roomId();
        QVERIFY(m_privateRoomId != 0);
        m_watcher = RoomsDisplayNamesWatcher::instance(engine());
    }

    void cleanup() { m_fixture.reset(); }

    void onePerEngine()
    {
        QCOMPARE(RoomsDisplayNamesWatcher::instance(engine()), m_watcher);
        QCOMPARE(m_watcher->parent(), engine());
        QCOMPARE(m_watcher->objectName(), QStringLiteral("RoomsDisplayNamesWatcher::instance"));
    }

    // Qt Test runs this before init, when the private room does not exist yet, so the rows carry a
    // marker that titles swaps for the real id.
    void titles_data()
    {
        QTest::addColumn<int>("room");
        QTest::addColumn<qint64>("viewer");
        QTest::addColumn<QString>("title");
        // room -1 stands for the private room of users 1 and 2.
        QTest::newRow("private pair, seen by 1") << -1 << qint64(1) << "user2";
        QTest::newRow("private pair, seen by 2") << -1 << qint64(2) << "user1";
        QTest::newRow("named public room") << 10 << qint64(1) << "room10";
        QTest::newRow("named public room, non-member") << 10 << qint64(4) << "room10";
        QTest::newRow("unnamed public room lists the viewer too") << 20 << qint64(1) << "user1, user2";
        // With no name and no other member there is nothing to build a title from, so the room id
        // is given as text.
        QTest::newRow("private room, viewer alone") << 30 << qint64(4) << "30";
    }

    void titles()
    {
        QFETCH(int, room);
        QFETCH(qint64, viewer);
        QFETCH(QString, title);
        const qint64 roomId = room == -1 ? m_privateRoomId : room;
        QCOMPARE(m_watcher->roomDisplayName(roomId, viewer), title);
        // Kept: the same again.
        QCOMPARE(m_watcher->roomDisplayName(roomId, viewer), title);
    }

    // A refresh needs both a kept title and membership: of the viewers 1, 3 and 4 asked for here,
    // the rename signals 1 and 3.
    void renamedPublicRoomSignalsEachKeptMember()
    {
        m_watcher->roomDisplayName(10, 1);
        m_watcher->roomDisplayName(10, 3);
        m_watcher->roomDisplayName(10, 4); // not a member: never refreshed
        QSignalSpy changed(m_watcher, &RoomsDisplayNamesWatcher::roomDisplayNameChanged);
        rename(10, QStringLiteral("Ops"));
        QCOMPARE(pairsOf(changed), (QList<QPair<qint64, qint64>>{{10, 1}, {10, 3}}));
        QCOMPARE(m_watcher->roomDisplayName(10, 1), QStringLiteral("Ops"));
        // User 2 is a member but had no kept title, hence no signal above; this first request
        // works it out from the new name.
        QCOMPARE(m_watcher->roomDisplayName(10, 2), QStringLiteral("Ops"));
        // The old name shows that a kept title is returned without reading the room again.
        QCOMPARE(m_watcher->roomDisplayName(10, 4), QStringLiteral("room10"));
        // An update that changes no title signals nothing.
        changed.clear();
        rename(10, QStringLiteral("Ops"));
        QCOMPARE(changed.size(), 0);
    }

    // Three titles are kept and two of them contain user 2's name: the private room seen by user
    // 1, and room 20, which lists its viewer too. The private room seen by user 2 is named after
    // user 1, so it gives no signal.
    void nicknameChangesTheOtherSidesTitle()
    {
        m_watcher->roomDisplayName(m_privateRoomId, 1);
        m_watcher->roomDisplayName(m_privateRoomId, 2);
        m_watcher->roomDisplayName(20, 2);
        QSignalSpy changed(m_watcher, &RoomsDisplayNamesWatcher::roomDisplayNameChanged);
        setNickname(2, QStringLiteral("Bee"));
        QCOMPARE(m_watcher->roomDisplayName(m_privateRoomId, 1), QStringLiteral("Bee"));
        QCOMPARE(m_watcher->roomDisplayName(m_privateRoomId, 2), QStringLiteral("user1"));
        QCOMPARE(m_watcher->roomDisplayName(20, 2), QStringLiteral("user1, Bee"));
        QList<QPair<qint64, qint64>> pairs = pairsOf(changed);
        // The order in which rooms are refreshed is not under test, and the private room's id is
        // known only at run time, so both lists are sorted before they are compared.
        std::sort(pairs.begin(), pairs.end());
        QList<QPair<qint64, qint64>> expected{{20, 2}, {m_privateRoomId, 1}};
        std::sort(expected.begin(), expected.end());
        QCOMPARE(pairs, expected);
    }

    // Joining does not refresh a kept title. User 1 still gets "user2", while user 3, who asks for
    // the first time after joining, gets the names of both other members.
    void membershipChangeLeavesKeptTitles()
    {
        QCOMPARE(m_watcher->roomDisplayName(m_privateRoomId, 1), QStringLiteral("user2"));
        engine()->userToRoomRelationEngine()->createUserToRoomRelation(
            UserToRoomRelation(3, m_privateRoomId, UserToRoomRelationProperties()));
        QCOMPARE(m_watcher->roomDisplayName(m_privateRoomId, 1), QStringLiteral("user2"));
        QCOMPARE(m_watcher->roomDisplayName(m_privateRoomId, 3), QStringLiteral("user1, user2"));
    }

    void deletedRoomLogsAndGivesItsId()
    {
        QCOMPARE(m_watcher->roomDisplayName(10, 1), QStringLiteral("room10"));
        QSignalSpy changed(m_watcher, &RoomsDisplayNamesWatcher::roomDisplayNameChanged);
        engine()->roomEngine()->deleteRoom(10);
        QCOMPARE(changed.size(), 0);
        // The second pass shows that the fallback is not kept: the room is looked up and the error
        // logged again. ignoreMessage covers one message and fails the test if it never comes, so
        // it is called in each pass.
        for (int i = 0; i < 2; ++i) {
            QTest::ignoreMessage(QtCriticalMsg, "Room not found by roomId=10.");
            QCOMPARE(m_watcher->roomDisplayName(10, 1), QStringLiteral("10"));
        }
    }

    void serverPropertyWatcherSignalsItsTypeOnly()
    {
        ServerPropertyWatcher push(ServerPropertyType::PushNotificationOptions, engine(), nullptr);
        ServerPropertyWatcher ssl(ServerPropertyType::ServerSslOptions, engine(), nullptr);
        QSignalSpy pushChanged(&push, &ServerPropertyWatcher::serverPropertyChanged);
        QSignalSpy sslChanged(&ssl, &ServerPropertyWatcher::serverPropertyChanged);
        const bool enabled = engine()->serverPropertyEngine()->pushNotificationOptions().isPushNotificationsEnabled();
        // Flipping the stored value makes this a real change whatever the starting value is.
        engine()->serverPropertyEngine()->setPushNotificationOptions(PushNotificationOptions(!enabled));
        QCOMPARE(pushChanged.size(), 1);
        QCOMPARE(sslChanged.size(), 0);
        // Equal to the stored record: nothing announced, nothing signalled.
        engine()->serverPropertyEngine()->setPushNotificationOptions(PushNotificationOptions(!enabled));
        QCOMPARE(pushChanged.size(), 1);
    }
};

KORVEL_TEST_CLASS(tst_Watchers)
#include "tst_watchers.moc"
