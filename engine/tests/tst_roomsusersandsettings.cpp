// The room, user, picture, local data item, session snapshot and server property engines and the
// read marks and derived queries of the text message engine, over a real storage cache on a
// temporary SQLite file (the seed of EngineFixture): one table of operations with their events and
// log lines, then the behaviours a table cannot show.

#include <test_support/TestMain.h>

#include "EngineFixture.h"
#include <test_support/LogCapture.h>

#include <engine/AttachmentUploadTaskEngine.h>
#include <engine/Engine.h>
#include <engine/EngineEvents.h>
#include <engine/LocalDataItemEngine.h>
#include <engine/RoomEngine.h>
#include <engine/ServerPropertyEngine.h>
#include <engine/TextMessageEngine.h>
#include <engine/UserEngine.h>
#include <engine/UserPictureEngine.h>
#include <engine/UserSessionSnapshotEngine.h>
#include <engine/UserToRoomRelationEngine.h>

#include <storage/Storage.h>
#include <storage/TextMessageDao.h>
#include <storage/UserDao.h>
#include <storage/UserPictureDao.h>
#include <storage/UserSessionSnapshotDao.h>

#include <persistent_data_entities/DirectoryServerOptions.h>
#include <persistent_data_entities/EntityIdRange.h>
#include <persistent_data_entities/GlobalPermissions.h>
#include <persistent_data_entities/LocalDataItemList.h>
#include <persistent_data_entities/PushNotificationOptions.h>
#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/RoomPermissions.h>
#include <persistent_data_entities/RoomSet.h>
#include <persistent_data_entities/SelfSignedSslCertificateOptions.h>
#include <persistent_data_entities/ServerSslOptions.h>
#include <persistent_data_entities/SmtpServerOptions.h>
#include <persistent_data_entities/UserPicture.h>
#include <persistent_data_entities/UserSelfRegistrationOptions.h>
#include <persistent_data_entities/UserSessionSnapshot.h>
#include <persistent_data_entities/UserSet.h>
#include <persistent_data_entities/UnreadTextMessagesSummary.h>
#include <persistent_data_entities/UserToRoomRelation.h>
#include <persistent_data_entities/WebApiAccessTokens.h>

#include <qtaux_core/prime/TimeRange.h>

#include <QBuffer>
#include <QImage>
#include <QTest>

#include <functional>

using engine_test::EngineFixture;
using engine_test::levelled;
using engine_test::quoted;

using Operation = std::function<void(Engine&)>;
// Lets a table cell hold a callable, since QTest stores and fetches cells through the meta-type
// system.
Q_DECLARE_METATYPE(Operation)

namespace
{
// Rebuilds a room with the values of the fixture's seed. Its printed form is matched against log
// lines about room 10, so a change to the seed has to be repeated here. With an unused id such as
// 12 it serves as a valid new room.
Room seededRoom(qint64 roomId)
{
    return Room(roomId, RoomType::Public, QStringLiteral("room%1").arg(roomId), RoomProperties(), 1, 1);
}

// The same for users: the printed form of user 1 must match the seeded one. The status can be
// changed alone, which makes an update differ from the stored user in that one field.
User seededUser(qint64 userId, UserStatus status = UserStatus::Active)
{
    return User(userId, QStringLiteral("user%1").arg(userId), QStringLiteral("hash"), status, false, UserProperties(),
                1, 1);
}

// An empty address gives a user with no addresses, not one whose list holds an empty string; a
// search for an empty address could tell the two apart.
User userWithEmail(qint64 userId, const QString& emailAddress)
{
    UserProperties properties;
    properties.setEmailAddresses(emailAddress.isEmpty() ? QStringList() : QStringList{emailAddress});
    return User(userId, QStringLiteral("user%1").arg(userId), QStringLiteral("hash"), UserStatus::Active, false,
                properties, 1, 1);
}

QByteArray png(int width, int height, Qt::GlobalColor colour = Qt::red)
{
    QImage image(width, height, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so it is filled before encoding; the thumbnail test reads
    // these colours back.
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The session id is one byte repeated 16 times, so different bytes mean different sessions. The
// other values are fixed, which lets a test build the snapshot again and compare it with the
// stored one.
UserSessionSnapshot snapshotOf(char idByte, qint64 userId)
{
    return UserSessionSnapshot(QByteArray(16, idByte), userId, UserSessionSnapshotProperties(), 1);
}
}

class tst_RoomsUsersAndSettings : public QObject
{
    Q_OBJECT

private slots:
    void operations_data();
    void operations();

    void privateRooms();
    void clearingHistoryGoesByEachThreadsCreationTime();
    void roomQueries();
    void userDeletedOneSecondAfterTheStatusChange();
    void userWithSavedSessionsIsDeleted();
    void userQueries();
    void thumbnails();
    void pictureReplacementKeepsItsCreationTime();
    void readMarksInThreeWays();
    void clientReadTimesAreLimitedToNow();
    void textMessageQueries();
    void localDataItems();
    void sessionSnapshots();
    void propertyDefaultsOnAFreshDatabase();
    void propertyChangesWriteOnceAndShowSecretsAsSizes();
};

// Each row holds a call, the events it must cause in order, and the complete log it must leave. In
// the short event texts "101@10^100" is message 101 in room 10 replying to 100, "1:10" is user 1
// in room 10, and "{100..101}/2" is an item whose message ids run from 100 to 101 with two
// entries.
void tst_RoomsUsersAndSettings::operations_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QStringList>("log");

    // The log list is empty by default, so a row without one also demands that the call logs
    // nothing.
    const auto row = [](const char* name, Operation operation, const QStringList& events,
                        const QStringList& log = QStringList()) { QTest::newRow(name) << operation << events << log; };
    // These helpers are copied into the row lambdas by [=]. The calls run after this function has
    // returned, so a capture by reference would dangle.
    const auto rooms = [](Engine& engine) { return engine.roomEngine(); };
    const auto users = [](Engine& engine) { return engine.userEngine(); };
    const auto pictures = [](Engine& engine) { return engine.userPictureEngine(); };
    const auto messages = [](Engine& engine) { return engine.textMessageEngine(); };
    // The expected lines contain the quoted text of the whole entity, not just its id.
    const QString room10 = quoted(seededRoom(10).toString());
    const QString user1 = quoted(seededUser(1).toString());
    const UserToRoomRelationProperties plain;

    // Rooms
    row("create room: no membership events",
        [=](Engine& e) { rooms(e)->createRoom(seededRoom(12), {UserToRoomRelation(1, 12, plain), UserToRoomRelation(2, 12, plain)}); },
        {"RoomCreatedEngineEvent[m_roomId=12]"});
    // The room is checked before its membership: user 1 exists, yet the call is refused and no
    // event goes out.
    row("create room: null room", [=](Engine& e) { rooms(e)->createRoom(Room(), {UserToRoomRelation(1, 12, plain)}); }, {},
        {"C: Wrong room argument: " + quoted(Room().toString())});
    // A room needs at least one member at creation; an empty list is an error, not a request for
    // an empty room.
    row("create room: no membership", [=](Engine& e) { rooms(e)->createRoom(seededRoom(12), {}); }, {},
        {"C: Wrong userToRoomRelations argument: is empty"});
    row("create room: id taken", [=](Engine& e) { rooms(e)->createRoom(seededRoom(10), {UserToRoomRelation(1, 10, plain)}); },
        {}, {"C: Room already exists with roomId= 10"});
    // One bad membership refuses the whole call. User 1 is valid and comes first, but there is no
    // event for a partly created room.
    row("create room: member not stored",
        [=](Engine& e) { rooms(e)->createRoom(seededRoom(12), {UserToRoomRelation(1, 12, plain), UserToRoomRelation(9, 12, plain)}); },
        {}, {"C: Wrong UserToRoomRelation: user not found by userId: 9"});
    // The membership names room 11 while the room is 12; the two ids have to agree.
    row("create room: membership of another room",
        [=](Engine& e) { rooms(e)->createRoom(seededRoom(12), {UserToRoomRelation(1, 11, plain)}); }, {},
        {"C: Wrong UserToRoomRelation: userToRoomRelation.roomId() != room.roomId()"});
    // The two missing-user cases differ in their log line: the second argument is reported in a
    // wording of its own, the first one with the line that createRoom() gives for an unknown
    // member.
    row("create private room: other user missing", [=](Engine& e) { rooms(e)->createPrivateRoom(1, 9); }, {},
        {"C: " + quoted("User not found by user-id=9")});
    row("create private room: first user missing", [=](Engine& e) { rooms(e)->createPrivateRoom(9, 1); }, {},
        {"C: Wrong UserToRoomRelation: user not found by userId: 9"});
    // Written back with the seeded values, and still announced.
    row("update room", [=](Engine& e) { rooms(e)->updateRoom(seededRoom(10)); }, {"RoomUpdatedEngineEvent[m_roomId=10]"});
    row("update room: missing", [=](Engine& e) { rooms(e)->updateRoom(seededRoom(12)); }, {},
        {"C: " + quoted("Room not found by roomId=12.")});
    // The order matters to listeners: running transfers end first, then the memberships, and the
    // room last. Both membership events and the room event notify {1,2}, so the set has to be
    // collected before the memberships go; afterwards it would be empty. The three attachments are
    // 1000, 1001 and 1002, one per message.
    row("delete room: tasks, a membership event per member, then the room",
        [=](Engine& e) { rooms(e)->deleteRoom(10); },
        {"AttachmentUploadTaskDeletedEngineEvent 1000", "AttachmentDownloadTaskDeletedEngineEvent 1000",
         "UserToRoomRelationDeletedEngineEvent 1:10 notify {1,2}", "UserToRoomRelationDeletedEngineEvent 2:10 notify {1,2}",
         "RoomDeletedEngineEvent[m_roomId=10, m_deletedAttachmentIds.size()=3, m_usersToNotify={1,2}]"},
        {"D: Start deleting the room: " + room10, "D: Room deleted successfully: " + room10});
    row("delete room: missing", [=](Engine& e) { rooms(e)->deleteRoom(12); }, {},
        {"C: " + quoted("Room not found by roomId=12.")});
    // Message 100 was created at 1100, so its thread is taken whole, and the attachments of
    // replies 101 and 102 bring the count to 3. The memberships stay, so there are no membership
    // events.
    row("clear history: the thread started in the range, with its later replies",
        [=](Engine& e) { rooms(e)->clearChatHistory(10, TimeRange(1100, 1101)); },
        {"AttachmentUploadTaskDeletedEngineEvent 1000", "AttachmentDownloadTaskDeletedEngineEvent 1000",
         "ChatHistoryClearedEngineEvent[m_roomId=10, m_deletedAttachmentIds.size()=3, m_usersToNotify={1,2}]"},
        {"D: Start clearing chat history in: " + room10});
    // The replies fall in the range but their thread began before it, so nothing is removed. The
    // starting line is still logged; the event is not sent.
    row("clear history: only replies in the range", [=](Engine& e) { rooms(e)->clearChatHistory(10, TimeRange(1101, 1200)); },
        {}, {"D: Start clearing chat history in: " + room10});
    // The room is looked up before the starting line is logged, so only the error appears.
    row("clear history: missing room", [=](Engine& e) { rooms(e)->clearChatHistory(12, TimeRange(0, 5000)); }, {},
        {"C: " + quoted("Room not found by roomId=12.")});

    // Users
    row("create user", [=](Engine& e) { users(e)->createUser(seededUser(4)); }, {"UserCreatedEngineEvent[]"});
    row("create user with DeletionInProgress: stored, not deleted",
        [=](Engine& e) {
            // Only a change made through updateUser() schedules a deletion; creating a user who
            // already has this status does not.
            users(e)->createUser(seededUser(4, UserStatus::DeletionInProgress));
            // qWait() keeps the event loop running, so a scheduled deletion would get its chance.
            // It would come after one second; 1200 ms leaves 200 ms to spare.
            QTest::qWait(1200);
            // Inside a lambda a failed QVERIFY leaves just the lambda. The failure is recorded all
            // the same, and operations() goes on to its own comparisons.
            QVERIFY(!users(e)->findUserByUserId(4).isNull());
        },
        {"UserCreatedEngineEvent[]"});
    row("create user: id taken", [=](Engine& e) { users(e)->createUser(seededUser(1)); }, {},
        {"C: User already exists with userId= 1"});
    row("update user: unchanged still announced", [=](Engine& e) { users(e)->updateUser(seededUser(1)); },
        {"UserUpdatedEngineEvent[]"});
    row("update user: missing", [=](Engine& e) { users(e)->updateUser(seededUser(9)); }, {},
        {"C: " + quoted("User not found by userId=9.")});
    // The notified set joins the members of both of the user's rooms: {1,2} from room 10 and {1,3}
    // from room 11 give {1,2,3}. The count is 2, not 3, matching the attachments of messages 100
    // and 102, which user 1 wrote; 101 belongs to user 2.
    row("delete user: tasks, memberships, picture, then the user", [=](Engine& e) { users(e)->deleteUser(1); },
        {"AttachmentUploadTaskDeletedEngineEvent 1000", "AttachmentDownloadTaskDeletedEngineEvent 1000",
         "UserToRoomRelationDeletedEngineEvent 1:10 notify {1,2,3}", "UserToRoomRelationDeletedEngineEvent 1:11 notify {1,2,3}",
         "UserPictureDeletedEngineEvent[m_userId=1]",
         "UserDeletedEngineEvent[m_userId=1, m_deletedAttachmentIds.size()=2, m_usersToNotify={1,2,3}]"},
        {"D: Starting to delete a user: " + user1, "D: User deleted successfully: " + user1});
    row("delete user: missing", [=](Engine& e) { users(e)->deleteUser(9); }, {},
        {"C: " + quoted("User not found by userId=9.")});

    // Pictures
    row("set picture", [=](Engine& e) { pictures(e)->setUserPicture(2, png(8, 8), {}); },
        {"UserPictureChangedEngineEvent[m_userId=2]"});
    row("set picture: user missing", [=](Engine& e) { pictures(e)->setUserPicture(9, png(8, 8), {}); }, {},
        {"C: " + quoted("User not found by userId=9.")});
    // The plain store call checks the user as well, so both ways of writing a picture refuse an
    // unknown one with the same line.
    row("store picture: user missing", [=](Engine& e) { pictures(e)->insertOrReplaceUserPicture(UserPicture(9, "x", {}, 1, 1)); },
        {}, {"C: " + quoted("User not found by userId=9.")});
    // The deletion is announced even when there was nothing to delete; a listener cannot conclude
    // from the event that a picture existed.
    row("delete picture of a user without one", [=](Engine& e) { pictures(e)->deleteUserPicture(2); },
        {"UserPictureDeletedEngineEvent[m_userId=2]"});

    // Local data items
    row("delete local data item: missing", [=](Engine& e) { e.localDataItemEngine()->deleteLocalDataItem(999); }, {});

    // Read marks and bulk deletions
    row("mark read by ids", [=](Engine& e) { messages(e)->setTextMessageReadTimestampsByTextMessageIds({100, 101}, 3); },
        {"LocalDataItemCreatedEngineEvent {100..101}/2", "TextMessagesMarkedAsReadEngineEvent[]"});
    // With no ids there is no item to store, but the event about marking is still sent.
    row("mark read by ids: none", [=](Engine& e) { messages(e)->setTextMessageReadTimestampsByTextMessageIds({}, 3); },
        {"TextMessagesMarkedAsReadEngineEvent[]"});
    // All three messages count as unread for user 2, including 101, which user 2 wrote: being the
    // author does not mark a message as read.
    row("mark the unread of a room", [=](Engine& e) { messages(e)->setReadTimestampsForUnreadTextMessagesInRoom(10, 2); },
        {"LocalDataItemCreatedEngineEvent {100..102}/3", "TextMessagesMarkedAsReadEngineEvent[]"});
    // The first call records message 200. The second finds nothing unread, so it stores no item
    // and sends just the marking event.
    row("mark the unread of a room: all read", [=](Engine& e) {
            messages(e)->setReadTimestampsForUnreadTextMessagesInRoom(11, 3);
            messages(e)->setReadTimestampsForUnreadTextMessagesInRoom(11, 3);
        },
        {"LocalDataItemCreatedEngineEvent {200..200}/1", "TextMessagesMarkedAsReadEngineEvent[]",
         "TextMessagesMarkedAsReadEngineEvent[]"});
    // Each entry is judged alone: 100 and 101 are accepted, 200 is in room 11 where user 2 is no
    // member, and 999 does not exist. A refused entry logs a line and does not stop the rest. The
    // accepted ones share one event, and no local data item is made.
    row("client read times: only the reader's rooms",
        [=](Engine& e) { messages(e)->setTextMessagesReadTimestamps(2, {{100, 5}, {101, 6}, {200, 7}, {999, 8}}); },
        {"TextMessagesUpdatedEngineEvent [100@10, 101@10^100] old [100@10, 101@10^100]"},
        {"C: Cannot set read timestamp because the reader is not related to the room in which the text message is located.",
         "C: " + quoted("TextMessage not found by textMessageId=999.")});
    // With nothing accepted there is no event at all, unlike marking by an empty set of ids above.
    row("client read times: nothing accepted", [=](Engine& e) { messages(e)->setTextMessagesReadTimestamps(2, {{200, 7}}); },
        {}, {"C: Cannot set read timestamp because the reader is not related to the room in which the text message is located."});
    // Deleting thread 100 removes replies 101 and 102 first and then 100 itself, which gives the
    // order of the events. The ids 101 and 102 were also due in their own right; by then they are
    // gone, hence the two log lines.
    row("delete messages of a room: replies gone with their thread are logged",
        [=](Engine& e) { messages(e)->deleteTextMessagesByRoomId(10); },
        {"AttachmentDeletedEngineEvent 1001 of 101", "TextMessageDeletedEngineEvent 101@10^100",
         "AttachmentDeletedEngineEvent 1002 of 102", "TextMessageDeletedEngineEvent 102@10^100",
         "AttachmentDeletedEngineEvent 1000 of 100", "TextMessageDeletedEngineEvent 100@10"},
        {"C: " + quoted("TextMessage not found by textMessageId=101."),
         "C: " + quoted("TextMessage not found by textMessageId=102.")});
    // User 2 wrote just reply 101, so the thread it belongs to remains.
    row("delete messages of a user", [=](Engine& e) { messages(e)->deleteTextMessagesByUserId(2); },
        {"AttachmentDeletedEngineEvent 1001 of 101", "TextMessageDeletedEngineEvent 101@10^100"});
    // Both ends of the id range belong to it: 101 and 102 go, while 100, just below, stays.
    // Replies can be deleted without their thread.
    row("delete messages in an id range",
        [=](Engine& e) { messages(e)->deleteTextMessagesByRoomIdAndTextMessageIdRange(10, EntityIdRange(101, 102)); },
        {"AttachmentDeletedEngineEvent 1001 of 101", "TextMessageDeletedEngineEvent 101@10^100",
         "AttachmentDeletedEngineEvent 1002 of 102", "TextMessageDeletedEngineEvent 102@10^100"});

    // Server properties
    row("set a property", [=](Engine& e) { e.serverPropertyEngine()->setPushNotificationOptions(PushNotificationOptions(false)); },
        {"ServerPropertyChangedEngineEvent[m_serverProperty="
         + ServerProperty::fromPushNotificationOptions(PushNotificationOptions(false)).toString()
         + ", m_oldServerProperty=" + ServerProperty().toString() + "]"});
}

// Runs one row. Log and events are compared as whole lists, so an extra, missing or reordered
// entry fails the row.
void tst_RoomsUsersAndSettings::operations()
{
    QFETCH(Operation, operation);
    QFETCH(QStringList, events);
    QFETCH(QStringList, log);

    // A new fixture for each row gives it the unchanged seed, so rows can delete rooms and users
    // without affecting one another.
    EngineFixture fixture;
    {
        // The capture starts after the fixture is built and ends with this block, so the list
        // holds what the operation logged and nothing from set-up or tear-down.
        LogCapture capture;
        operation(fixture.engine());
        QCOMPARE(levelled(capture), log);
    }
    // Reached only if the log matched, because a failed QCOMPARE returns from the test.
    QCOMPARE(fixture.takeEvents(), events);
}

void tst_RoomsUsersAndSettings::privateRooms()
{
    EngineFixture fixture;
    RoomEngine* rooms = fixture.engine().roomEngine();
    // Users 1 and 2 share only a public room.
    QVERIFY(rooms->findPrivateRoomByUserIds(1, 2).isNull());
    // Created as (1, 2) and looked up as (2, 1): the order of the two users carries no meaning.
    rooms->createPrivateRoom(1, 2);
    const Room created = rooms->findPrivateRoomByUserIds(2, 1);
    QVERIFY(!created.isNull());
    QCOMPARE(created.roomType(), RoomType::Private);
    // A private room has no name of its own.
    QCOMPARE(created.roomName(), QString());
    // Two separate clock readings could differ by a millisecond; equal stamps need a single one.
    QCOMPARE(created.createdUtcMillis(), created.lastModifiedUtcMillis());
    // The engine picks the room's id, so the expected text is built from the room that was found.
    // The two memberships cause no events of their own.
    QCOMPARE(fixture.takeEvents(), QStringList(QStringLiteral("RoomCreatedEngineEvent[m_roomId=%1]").arg(created.roomId())));
    QCOMPARE(fixture.engine().userToRoomRelationEngine()->userIdsByRoomId(created.roomId()), FlatSet<qint64>({1, 2}));

    // The pair in the opposite order is still recognised as the same room. The second attempt is
    // logged and has no other effect.
    QTest::ignoreMessage(QtCriticalMsg, "Private room already exists");
    rooms->createPrivateRoom(2, 1);
    QCOMPARE(fixture.takeEvents(), QStringList());

    // Of two shared private rooms the one with the smaller id is the pair's.
    rooms->createRoom(Room(5, RoomType::Private, QString(), RoomProperties(), 1, 1),
                      {UserToRoomRelation(1, 5, {}), UserToRoomRelation(2, 5, {})});
    // The id chosen by the engine is not fixed here, so the expected one is worked out: the
    // smaller of that id and 5.
    QCOMPARE(rooms->findPrivateRoomByUserIds(1, 2).roomId(), qMin<qint64>(5, created.roomId()));

    // A user's room with itself: made once, then found.
    QVERIFY(rooms->findPrivateRoomByUserIds(3, 3).isNull());
    // With the same user on both sides the room gets one membership, not two, as the member set
    // {3} below shows.
    rooms->createPrivateRoom(3, 3);
    const Room own = rooms->findPrivateRoomByUserIds(3, 3);
    QVERIFY(!own.isNull());
    QCOMPARE(fixture.engine().userToRoomRelationEngine()->userIdsByRoomId(own.roomId()), FlatSet<qint64>({3}));
    // Drops the event of the first creation, so the empty list below speaks for the second attempt
    // alone.
    fixture.takeEvents();
    QTest::ignoreMessage(QtCriticalMsg, "Private room already exists");
    rooms->createPrivateRoom(3, 3);
    QCOMPARE(fixture.takeEvents(), QStringList());
    // The refused attempt left no second room behind.
    QCOMPARE(rooms->selectRoomIdsByUserIdAndRoomType(3, RoomType::Private), FlatSet<qint64>({own.roomId()}));
}

// Guards against choosing threads by a span of ids: ids and creation times do not have to rise
// together.
void tst_RoomsUsersAndSettings::clearingHistoryGoesByEachThreadsCreationTime()
{
    EngineFixture fixture;
    // An imported thread: a higher id than 100 but created long before it.
    const TextMessage imported(300, 2, 10, 0, TextMessageType::Regular, TextMarkupType::TextPlain, QStringLiteral("old"),
                               TextMessageProperties(), 500, 500);
    fixture.engine().textMessageEngine()->createTextMessage(imported);
    // A second thread in the range, with an id above the imported one, so that 300 lies between
    // the first and the last thread to be cleared.
    fixture.engine().textMessageEngine()->createTextMessage(EngineFixture::message(400, 1, 10));
    // The two creations have sent events that do not belong to the clearing.
    fixture.takeEvents();
    // 100 was created at 1100 and 400 at 1400; the ids of the range's first and last thread span 300.
    QTest::ignoreMessage(QtDebugMsg, qPrintable("Start clearing chat history in: " + quoted(seededRoom(10).toString())));
    // The range 1000 to 1500 takes 100 (created at 1100) and 400 (at 1400) but not 300 (at 500).
    // Clearing by the ids 100 to 400 would have taken 300 too.
    fixture.engine().roomEngine()->clearChatHistory(10, TimeRange(1000, 1500));
    // The last event is compared because the events of the ended transfers come before it. The
    // count of 3 covers the attachments of 100, 101 and 102.
    QCOMPARE(fixture.takeEvents().constLast(),
             QStringLiteral("ChatHistoryClearedEngineEvent[m_roomId=10, m_deletedAttachmentIds.size()=3, m_usersToNotify={1,2}]"));
    TextMessageEngine* messages = fixture.engine().textMessageEngine();
    QVERIFY(!messages->findTextMessageByTextMessageId(300).isNull());
    // The replies 101 and 102 go with their thread 100.
    for (const qint64 id : {100, 101, 102, 400})
        QVERIFY(messages->findTextMessageByTextMessageId(id).isNull());
}

// Reads the seed through the room queries: users 1 and 2 are in public room 10, users 1 and 3 in
// public room 11. A private room for 1 and 3 is added so that the queries by type have something
// to tell apart.
void tst_RoomsUsersAndSettings::roomQueries()
{
    EngineFixture fixture;
    RoomEngine* rooms = fixture.engine().roomEngine();
    rooms->createPrivateRoom(1, 3);
    const qint64 privateRoomId = rooms->findPrivateRoomByUserIds(1, 3).roomId();
    QCOMPARE(rooms->selectRoomsByUserId(1).roomIds(), FlatSet<qint64>({10, 11, privateRoomId}));
    QCOMPARE(rooms->selectRoomIdsByUserIdAndRoomType(1, RoomType::Public), FlatSet<qint64>({10, 11}));
    QCOMPARE(rooms->selectRoomsByUserIdAndRoomType(1, RoomType::Private).roomIds(), FlatSet<qint64>({privateRoomId}));
    // An unknown id is left out of the result; it does not make the query fail.
    QCOMPARE(rooms->selectRoomsByRoomIds({11, 99}).roomIds(), FlatSet<qint64>({11}));
    // Two seeded rooms and the private one.
    QCOMPARE(rooms->selectAllRooms().size(), 3);
    QVERIFY(rooms->isUserRelatedToRoom(2, 10));
    QVERIFY(!rooms->isUserRelatedToRoom(2, 11));
    QVERIFY(rooms->findRoomByRoomId(99).isNull());
}

// An update to DeletionInProgress schedules the deletion on the event loop. The test follows the
// three stages: nothing happens at once, the deletion comes later, and a second schedule does no
// harm.
void tst_RoomsUsersAndSettings::userDeletedOneSecondAfterTheStatusChange()
{
    EngineFixture fixture;
    UserEngine* users = fixture.engine().userEngine();
    // The same update twice schedules two deletions. The first removes the user; the second logs
    // that the user is missing, which is why that message is expected below.
    users->updateUser(seededUser(3, UserStatus::DeletionInProgress));
    users->updateUser(seededUser(3, UserStatus::DeletionInProgress));
    // Both updates are announced immediately, and no deletion event is among them yet.
    QCOMPARE(fixture.takeEvents(), QStringList({"UserUpdatedEngineEvent[]", "UserUpdatedEngineEvent[]"}));
    // Not within the current turn of the event loop.
    QCoreApplication::processEvents();
    QVERIFY(!users->findUserByUserId(3).isNull());
    QCOMPARE(users->findUserByUserId(3).status(), UserStatus::DeletionInProgress);

    // The second scheduled call finds nobody.
    QTest::ignoreMessage(QtCriticalMsg, qPrintable(quoted(QStringLiteral("User not found by userId=3."))));
    QStringList events;
    // Each poll empties the fixture's list, so the events are gathered in a list outside the
    // macro; checking takeEvents() alone could miss some that arrived between two polls. It stops
    // at three events or after 10 seconds.
    QTRY_VERIFY_WITH_TIMEOUT((events += fixture.takeEvents(), events.size() >= 3), 10000);
    // User 3 has no picture in the seed, yet the picture event is sent. The notified set {1,3} is
    // the membership of room 11 before the deletion.
    QCOMPARE(events, QStringList({"UserToRoomRelationDeletedEngineEvent 3:11 notify {1,3}",
                                  "UserPictureDeletedEngineEvent[m_userId=3]",
                                  "UserDeletedEngineEvent[m_userId=3, m_deletedAttachmentIds.size()=0, m_usersToNotify={1,3}]"}));
    QVERIFY(users->findUserByUserId(3).isNull());
    // Gives the second scheduled call time to run while its expected message can still arrive, and
    // shows that it sends no events.
    QTest::qWait(1200);
    QCOMPARE(fixture.takeEvents(), QStringList());
}

// Snapshots refer to a user, so deleting one with saved sessions has to remove them too. User 2
// gets two, so that removing just one would be noticed, and user 3 gets one that must remain.
void tst_RoomsUsersAndSettings::userWithSavedSessionsIsDeleted()
{
    EngineFixture fixture;
    Engine& engine = fixture.engine();
    engine.userSessionSnapshotEngine()->saveUserSessionSnapshot(snapshotOf('\x01', 2));
    engine.userSessionSnapshotEngine()->saveUserSessionSnapshot(snapshotOf('\x02', 2));
    engine.userSessionSnapshotEngine()->saveUserSessionSnapshot(snapshotOf('\x03', 3));
    // Adds a room that has to go once one of its two members is deleted.
    engine.roomEngine()->createPrivateRoom(2, 3);
    fixture.takeEvents();
    engine.userEngine()->deleteUser(2);
    const QStringList events = fixture.takeEvents();
    // The user event must be the last one, after whatever the rooms and messages caused. Only its
    // beginning is compared; on failure the full list is printed.
    QVERIFY2(events.constLast().startsWith("UserDeletedEngineEvent[m_userId=2, "), qPrintable(events.join('\n')));
    QVERIFY(engine.userEngine()->findUserByUserId(2).isNull());
    // Another user's sessions stay; the private room went with its member.
    QCOMPARE(fixture.storage().userSessionSnapshotDao()->allUserSessionSnapshots(),
             QList<UserSessionSnapshot>{snapshotOf('\x03', 3)});
    QCOMPARE(engine.roomEngine()->selectRoomIdsByUserIdAndRoomType(3, RoomType::Private), FlatSet<qint64>());
    // The user's own reply went with the user; the rest of the thread stays.
    QVERIFY(engine.textMessageEngine()->findTextMessageByTextMessageId(101).isNull());
    // Reply 102 is by user 1 and stays, although it stands in the same thread as the deleted 101.
    QVERIFY(!engine.textMessageEngine()->findTextMessageByTextMessageId(102).isNull());
}

void tst_RoomsUsersAndSettings::userQueries()
{
    EngineFixture fixture;
    UserEngine* users = fixture.engine().userEngine();
    // Stored in mixed case and searched in lower case below; user 5 covers the opposite direction.
    // Address lookup therefore ignores case on both sides.
    users->createUser(userWithEmail(4, QStringLiteral("Ann@Example.com")));
    users->createUser(userWithEmail(5, QStringLiteral("bob@example.com")));
    users->createUser(User(6, QStringLiteral("admin"), QStringLiteral("hash"), UserStatus::Active, true, UserProperties(), 1, 1));
    QCOMPARE(users->findUserByEmailAddress(QStringLiteral("ann@example.com")).userId(), 4);
    QCOMPARE(users->findUserByEmailAddress(QStringLiteral("BOB@EXAMPLE.COM")).userId(), 5);
    // Users 1 to 3 have no address: an empty one must not find them.
    QVERIFY(users->findUserByEmailAddress(QString()).isNull());
    QVERIFY(users->findUserByEmailAddress(QStringLiteral("nobody@example.com")).isNull());
    QCOMPARE(users->findUserByUserName(QStringLiteral("admin")).userId(), 6);
    // Unlike addresses, user names are matched with their case.
    QVERIFY(users->findUserByUserName(QStringLiteral("ADMIN")).isNull());
    QCOMPARE(users->selectUsersByUserIds({1, 3, 99}).userIds(), FlatSet<qint64>({1, 3}));
    QCOMPARE(users->selectUsersByRoomId(10).userIds(), FlatSet<qint64>({1, 2}));
    QCOMPARE(users->userIdsByRoomId(11), FlatSet<qint64>({1, 3}));
    // Users 1 and 3 share room 11. User 6 shares no room with user 3 and is included nevertheless;
    // it is the one created with the flag set to true.
    QCOMPARE(users->userIdsToNotifyAboutUser(3), FlatSet<qint64>({1, 3, 6}));
    // Three seeded users and the three created here.
    QCOMPARE(users->selectAllUsers().size(), 6);
    QVERIFY(users->nextUserId() < users->nextUserId());
}

// A thumbnail is made from the stored picture on demand and then kept in memory. The test changes
// the storage behind the engine's back through the DAO to find out which answers come from memory.
void tst_RoomsUsersAndSettings::thumbnails()
{
    EngineFixture fixture;
    UserPictureEngine* pictures = fixture.engine().userPictureEngine();
    pictures->setUserPicture(1, png(300, 100), {});
    const QByteArray thumbnail = pictures->userThumbnail(1);
    // The bytes FF D8 open every JPEG stream, so the PNG has been converted.
    QVERIFY(thumbnail.startsWith("\xff\xd8"));
    const QImage decoded = QImage::fromData(thumbnail, "JPEG");
    // A picture of 300 x 100 comes out as a square, so the sides are scaled separately and the
    // proportions are not kept.
    QCOMPARE(decoded.size(), QSize(64, 64));
    // Stretched, not letter-boxed: no border is left unpainted.
    QVERIFY(qRed(decoded.pixel(0, 0)) > 200 && qRed(decoded.pixel(32, 0)) > 200);

    // Served from memory until the picture changes through the engine.
    fixture.storage().userPictureDao()->deleteUserPictureByUserId(1);
    QCOMPARE(pictures->userThumbnail(1), thumbnail);
    // Another colour and the opposite proportions make the new thumbnail easy to tell from the red
    // one if the old were still served.
    pictures->setUserPicture(1, png(20, 200, Qt::blue), {});
    const QImage replaced = QImage::fromData(pictures->userThumbnail(1), "JPEG");
    QCOMPARE(replaced.size(), QSize(64, 64));
    // JPEG is lossy, so the colour is checked against a threshold rather than an exact value.
    QVERIFY(qBlue(replaced.pixel(32, 32)) > 200);

    // No picture: empty, and kept as the answer.
    QCOMPARE(pictures->userThumbnail(2), QByteArray());
    // Written past the engine, so the empty answer it remembers is not dropped and the next
    // request still returns it.
    fixture.storage().userPictureDao()->insertOrReplaceUserPicture(UserPicture(2, png(8, 8), {}, 1, 1));
    QCOMPARE(pictures->userThumbnail(2), QByteArray());
    // Undecodable bytes: empty.
    pictures->setUserPicture(3, QByteArray("not an image"), {});
    // The bytes are accepted when set and fail just at the decoding, which gives an empty
    // thumbnail instead of an error.
    QCOMPARE(pictures->userThumbnail(3), QByteArray());
    // No such user: empty, nothing kept for the id.
    QCOMPARE(pictures->userThumbnail(7), QByteArray());
    // User and picture are both added past the engine. If the empty answer for the unknown id 7
    // had been remembered, the request below would still return it.
    fixture.storage().userDao()->insertOrReplaceUser(seededUser(7));
    fixture.storage().userPictureDao()->insertOrReplaceUserPicture(UserPicture(7, png(8, 8), {}, 1, 1));
    QCOMPARE(QImage::fromData(pictures->userThumbnail(7), "JPEG").size(), QSize(64, 64));
}

void tst_RoomsUsersAndSettings::pictureReplacementKeepsItsCreationTime()
{
    EngineFixture fixture;
    UserPictureEngine* pictures = fixture.engine().userPictureEngine();
    // This call stores the times it is given, 10 and 20, whereas setUserPicture() sets its own.
    // That gives known old values to compare with.
    pictures->insertOrReplaceUserPicture(UserPicture(1, png(4, 4), {}, 10, 20));
    pictures->setUserPicture(1, png(5, 5), {});
    const UserPicture stored = pictures->findUserPictureByUserId(1);
    QCOMPARE(stored.createdUtcMillis(), 10);
    // The modification time is taken anew; the creation time of 10 is carried over from the
    // picture that was replaced.
    QVERIFY(stored.lastModifiedUtcMillis() > 20);
    QCOMPARE(pictures->userPictureLastModifiedUtcMillisByUserId(1), stored.lastModifiedUtcMillis());
    // -1 means that the user has no picture.
    QCOMPARE(pictures->userPictureLastModifiedUtcMillisByUserId(2), -1);
    // Still one: the second picture replaced the first.
    QCOMPARE(pictures->userPictureCount(), 1);
    // The checksum has its 20 bytes even though user 2 has no picture.
    QCOMPARE(pictures->usersPicturesChecksumByUsersIds({1, 2}).size(), 20);
}

// Compares three ways to mark messages as read: by ids, by what is unread in a room, and with
// times sent by a client. The first two record local data items and send the marking event; the
// third changes the messages and sends an update event.
void tst_RoomsUsersAndSettings::readMarksInThreeWays()
{
    EngineFixture fixture;
    Engine& engine = fixture.engine();
    // Inserting through the DAO sends no events, so the first list taken below holds just those of
    // the marking.
    TextMessageDao* dao = fixture.storage().textMessageDao();
    QList<qint64> ids;
    for (qint64 id = 1; id <= 250; ++id) {
        dao->insertTextMessage(EngineFixture::message(5000 + id, 1, 11));
        ids.append(5000 + id);
    }
    // By ids: 250 ids make three items of 100, 100 and 50 entries.
    engine.textMessageEngine()->setTextMessageReadTimestampsByTextMessageIds(FlatSet<qint64>(ids), 3);
    // The ids are split in ascending order, and the single marking event follows the last item.
    QCOMPARE(fixture.takeEvents(), QStringList({"LocalDataItemCreatedEngineEvent {5001..5100}/100",
                                                "LocalDataItemCreatedEngineEvent {5101..5200}/100",
                                                "LocalDataItemCreatedEngineEvent {5201..5250}/50",
                                                "TextMessagesMarkedAsReadEngineEvent[]"}));
    // A limit of -1 means no limit.
    const LocalDataItemList items =
        engine.localDataItemEngine()->selectLocalDataItemsByDataType(LocalDataItemDataType::TextMessagesReadTimestamps, -1);
    QCOMPARE(items.size(), 3);
    // Item ids rise in the order of creation, so a reader going by id gets the earlier part first.
    QVERIFY(items[0].localDataItemId() < items[1].localDataItemId() && items[1].localDataItemId() < items[2].localDataItemId());
    // The time recorded for 5001 in the first item is compared with the time seen in message 5250,
    // which is in the third. They agree only if one time is used for the whole call, not one per
    // item.
    const qint64 readAt = items[0].dataAsTextMessagesReadTimestamps().value(5001);
    QCOMPARE(engine.textMessageEngine()->findTextMessageByTextMessageId(5250).properties().textMessageReadTimestamps()
                 .readUtcMillis(3), readAt);

    // The unread of a room: only what the reader had not read (200), recorded likewise.
    engine.textMessageEngine()->setReadTimestampsForUnreadTextMessagesInRoom(11, 3);
    QCOMPARE(fixture.takeEvents(), QStringList({"LocalDataItemCreatedEngineEvent {200..200}/1",
                                                "TextMessagesMarkedAsReadEngineEvent[]"}));
    // Room 11 is the one room of user 3, so no unread message is left anywhere.
    QVERIFY(engine.textMessageEngine()->unreadTextMessagesSummaryByUserId(3).unreadTextMessageIdsByRoomId().isEmpty());

    // With the client's own times: stored in the messages, no local data item.
    engine.textMessageEngine()->setTextMessagesReadTimestamps(1, {{200, 7}});
    QCOMPARE(fixture.takeEvents(), QStringList(QStringLiteral("TextMessagesUpdatedEngineEvent [200@11] old [200@11]")));
    // Three items from the ids and one from the room make 4; the client's times have added none.
    QCOMPARE(engine.localDataItemEngine()->selectLocalDataItemsByDataType(LocalDataItemDataType::TextMessagesReadTimestamps, -1).size(),
             4);
}

// A client's clock cannot be relied on, so its times are brought into the range from 0 to the
// server's current time.
void tst_RoomsUsersAndSettings::clientReadTimesAreLimitedToNow()
{
    EngineFixture fixture;
    TextMessageEngine* messages = fixture.engine().textMessageEngine();
    // The current time cannot be known exactly, so it is enclosed between a reading before the
    // call and one after it.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    // One case for each side of the range and one inside it: an hour ahead (3600000 ms), below
    // zero, and 7.
    messages->setTextMessagesReadTimestamps(2, {{100, before + 3600000}, {101, -5}, {102, 7}});
    const qint64 after = QDateTime::currentMSecsSinceEpoch();
    const TextMessage future = messages->findTextMessageByTextMessageId(100);
    QVERIFY(future.properties().textMessageReadTimestamps().readUtcMillis(2) >= before);
    QVERIFY(future.properties().textMessageReadTimestamps().readUtcMillis(2) <= after);
    // The time used as the limit is also the message's modification time, so both come from the
    // same clock reading.
    QCOMPARE(future.lastModifiedUtcMillis(), future.properties().textMessageReadTimestamps().readUtcMillis(2));
    // The negative time -5 is raised to 0, while 7 passes unchanged.
    QCOMPARE(messages->findTextMessageByTextMessageId(101).properties().textMessageReadTimestamps().readUtcMillis(2), 0);
    QCOMPARE(messages->findTextMessageByTextMessageId(102).properties().textMessageReadTimestamps().readUtcMillis(2), 7);
    // A later report replaces the reader's earlier time, also by an earlier one.
    messages->setTextMessagesReadTimestamps(2, {{102, 3}});
    QCOMPARE(messages->findTextMessageByTextMessageId(102).properties().textMessageReadTimestamps().readUtcMillis(2), 3);
}

void tst_RoomsUsersAndSettings::textMessageQueries()
{
    EngineFixture fixture;
    TextMessageEngine* messages = fixture.engine().textMessageEngine();
    // The replies alone; the message that starts the thread is not in the set.
    QCOMPARE(messages->discussionTextMessageIds(100), FlatSet<qint64>({101, 102}));
    // A reply is not a thread. Asking for its discussion is logged as an error and gives an empty
    // set, as does an unknown id below.
    QTest::ignoreMessage(QtCriticalMsg, qPrintable(quoted(QStringLiteral("Top level TextMessage expected by textMessageId=101."))));
    QCOMPARE(messages->discussionTextMessageIds(101), FlatSet<qint64>());
    QTest::ignoreMessage(QtCriticalMsg, qPrintable(quoted(QStringLiteral("TextMessage not found by textMessageId=999."))));
    QCOMPARE(messages->discussionTextMessageIds(999), FlatSet<qint64>());
    // User 1 wrote 100 and 102, user 2 wrote 101; each appears once.
    QCOMPARE(messages->discussionParticipantUserIds(100), FlatSet<qint64>({1, 2}));
    // Message 200 has no replies, so there is no discussion and not even its author counts as a
    // participant.
    QCOMPARE(messages->discussionParticipantUserIds(200), FlatSet<qint64>());

    // Replies count in the order of the room: before 102 comes 101, not the thread's start.
    QCOMPARE(messages->previousTextMessageInRoom(102).textMessageId(), 101);
    // The first message of a room has none before it, and an unknown id gives the same null
    // result.
    QVERIFY(messages->previousTextMessageInRoom(100).isNull());
    QVERIFY(messages->previousTextMessageInRoom(999).isNull());
    QCOMPARE(messages->latestTextMessageInRoom(10).textMessageId(), 102);
    QVERIFY(messages->latestTextMessageInRoom(12).isNull());
    // User 1's latest message in room 10 is 102, but that is a reply, so 100 is the answer. User 2
    // has written only a reply there and gets null.
    QCOMPARE(messages->lastTopLevelTextMessageByUserIdAndRoomId(1, 10).textMessageId(), 100);
    QVERIFY(messages->lastTopLevelTextMessageByUserIdAndRoomId(2, 10).isNull());
    QCOMPARE(messages->lastTextMessageByUserIdInDiscussion(1, 100).textMessageId(), 102);
    // The message that starts a thread counts as part of it: 200 has no replies, and its author
    // gets 200 itself.
    QCOMPARE(messages->lastTextMessageByUserIdInDiscussion(3, 200).textMessageId(), 200);
    QVERIFY(messages->lastTextMessageByUserIdInDiscussion(3, 100).isNull());
    // Of the three ids user 2 may see just 100: 200 is in a room of others and 999 does not exist.
    // Both are left out of the result.
    QCOMPARE(messages->selectTextMessagesByTextMessageIdsForUser({100, 200, 999}, 2).list().size(), 1);
    QCOMPARE(messages->selectTextMessagesByTextMessageIdsForUser({100, 200}, 9).list().size(), 0);

    // Meetings of the user's rooms by start time, not by id.
    const auto meeting = [](qint64 id, qint64 roomId, qint64 startUtcMillis) {
        TextMessage message(id, 1, roomId, 0, TextMessageType::Meeting, TextMarkupType::TextPlain, QStringLiteral("m"),
                            TextMessageProperties(), 1, 1);
        message.properties().setDateTimeDuration(DateTimeDuration(startUtcMillis, 60000));
        return message;
    };
    messages->createTextMessage(meeting(300, 10, 9000));
    messages->createTextMessage(meeting(301, 11, 5000));
    messages->createTextMessage(meeting(302, 10, 7000));
    // The starts are 9000 for 300, 5000 for 301 and 7000 for 302, which gives 301, 302, 300.
    QCOMPARE(messages->meetingTextMessageIdsByUserId(1), QList<qint64>({301, 302, 300}));
    // User 2 is not in room 11, so meeting 301 is missing.
    QCOMPARE(messages->meetingTextMessageIdsByUserId(2), QList<qint64>({302, 300}));
}

void tst_RoomsUsersAndSettings::localDataItems()
{
    EngineFixture fixture;
    LocalDataItemEngine* items = fixture.engine().localDataItemEngine();
    QList<qint64> ids;
    for (qint64 id = 1; id <= 101; ++id)
        ids.append(id);
    // Tests the limit of 100 entries from both sides: 100 ids fill one item exactly and leave no
    // empty second one, while 101 ids give an item of 100 and another of 1.
    items->saveTextMessagesReadTimestamps(ids.mid(0, 100), 5);
    items->saveTextMessagesReadTimestamps(ids, 6);
    // A repeated message id is stored once, so {7, 7, 8} makes two entries. An empty list makes no
    // item and no event.
    items->saveTextMessagesReadTimestamps({7, 7, 8}, 9);
    items->saveTextMessagesReadTimestamps({}, 9);
    QCOMPARE(fixture.takeEvents(), QStringList({"LocalDataItemCreatedEngineEvent {1..100}/100",
                                                "LocalDataItemCreatedEngineEvent {1..100}/100",
                                                "LocalDataItemCreatedEngineEvent {101..101}/1",
                                                "LocalDataItemCreatedEngineEvent {7..8}/2"}));
    // A positive limit returns that many items, the earliest first.
    const LocalDataItemList firstTwo = items->selectLocalDataItemsByDataType(LocalDataItemDataType::TextMessagesReadTimestamps, 2);
    QCOMPARE(firstTwo.size(), 2);
    // The first two items hold the same ids 1 to 100; the time 6 shows that the second one comes
    // from the second call.
    QCOMPARE(firstTwo[1].dataAsTextMessagesReadTimestamps().value(100), 6);
    items->deleteLocalDataItem(firstTwo[0].localDataItemId());
    // The event carries the deleted item with its content, so a listener can still read what was
    // in it.
    QCOMPARE(fixture.debugTexts(), QStringList("LocalDataItemDeletedEngineEvent[m_localDataItem=" + firstTwo[0].toString() + "]"));
    QCOMPARE(items->selectLocalDataItemsByDataType(LocalDataItemDataType::TextMessagesReadTimestamps, -1).size(), 3);
}

// Snapshots are followed from one call to the next, so the order of the steps matters: each
// comparison depends on what the earlier calls left behind.
void tst_RoomsUsersAndSettings::sessionSnapshots()
{
    EngineFixture fixture;
    UserSessionSnapshotEngine* snapshots = fixture.engine().userSessionSnapshotEngine();
    // Of three snapshots, the one of a user who is not stored is left out.
    snapshots->replaceAllUserSessionSnapshots({snapshotOf('\x01', 1), snapshotOf('\x02', 9), snapshotOf('\x03', 2)});
    // Read through the DAO, because the engine's own way of reading them also removes them.
    QCOMPARE(fixture.storage().userSessionSnapshotDao()->allUserSessionSnapshots().size(), 2);
    // Saved twice: one snapshot, the later.
    UserSessionSnapshot later(QByteArray(16, '\x01'), 1, UserSessionSnapshotProperties(), 77);
    snapshots->saveUserSessionSnapshot(later);
    // The session of a user who is gone loses its snapshot.
    snapshots->saveUserSessionSnapshot(UserSessionSnapshot(QByteArray(16, '\x03'), 9, UserSessionSnapshotProperties(), 1));
    // Deleting an id that is not stored has no effect.
    snapshots->deleteUserSessionSnapshot(QByteArray(16, '\x05'));
    // Sessions 1 and 3 were left after the replacement. Session 1 was then overwritten by the
    // later snapshot and session 3 was dropped with its missing user, so one remains.
    QCOMPARE(snapshots->takeAllUserSessionSnapshots(), QList<UserSessionSnapshot>{later});
    // The first call took what was there, so the second finds nothing.
    QCOMPARE(snapshots->takeAllUserSessionSnapshots(), QList<UserSessionSnapshot>());
    snapshots->replaceAllUserSessionSnapshots({snapshotOf('\x01', 1)});
    // Replacing with an empty list clears the snapshot stored just before.
    snapshots->replaceAllUserSessionSnapshots({});
    QCOMPARE(snapshots->takeAllUserSessionSnapshots(), QList<UserSessionSnapshot>());
    // Snapshots are private to the server: no event at all.
    QCOMPARE(fixture.takeEvents(), QStringList());
}

// With nothing stored, the getters still have to return usable values. Most defaults are real
// option objects with the feature switched off, and a caller can use them without a null check.
void tst_RoomsUsersAndSettings::propertyDefaultsOnAFreshDatabase()
{
    EngineFixture fixture;
    ServerPropertyEngine* properties = fixture.engine().serverPropertyEngine();
    QVERIFY(properties->basicGlobalPermissions() == GlobalPermissions::allGranted());
    QVERIFY(properties->basicPublicRoomPermissions() == RoomPermissions::allGranted());
    QVERIFY(properties->basicPrivateRoomPermissions() == RoomPermissions::allGranted());
    QVERIFY(properties->webApiAccessTokens() == WebApiAccessTokens());
    QVERIFY(properties->serverSslOptions() == ServerSslOptions::defaultOptions());
    QVERIFY(!properties->serverSslOptions().isNull());
    QVERIFY(properties->pushNotificationOptions().isPushNotificationsEnabled());
    const DirectoryServerOptions directory = properties->directoryServerOptions();
    // Not null and not enabled are separate conditions: the options exist, but the directory
    // server is off.
    QVERIFY(!directory.isNull() && !directory.isDirectoryServerEnabled());
    QCOMPARE(directory.hostPort().port(), 636);
    // 3600000 ms is one hour.
    QCOMPARE(directory.userSyncIntervalInMillis(), 3600000);
    const SmtpServerOptions smtp = properties->smtpServerOptions();
    QCOMPARE(smtp.smtpServerPort(), 587);
    // The port has a default while the host is empty, so a set port does not mean that a mail
    // server has been configured.
    QCOMPARE(smtp.smtpServerHost(), QString());
    const UserSelfRegistrationOptions registration = properties->userSelfRegistrationOptions();
    QVERIFY(!registration.isNull() && !registration.isUserSelfRegistrationEnabled()
            && !registration.isEmailVerificationRequired());
    // The exception: these options are null until they are set, so callers have to check.
    QVERIFY(properties->selfSignedSslCertificateOptions().isNull());
    // Reading a default does not announce it as a change.
    QCOMPARE(fixture.takeEvents(), QStringList());
}

void tst_RoomsUsersAndSettings::propertyChangesWriteOnceAndShowSecretsAsSizes()
{
    EngineFixture fixture;
    ServerPropertyEngine* properties = fixture.engine().serverPropertyEngine();
    // The password is 12 characters long, which is the number expected in the debug text in its
    // place.
    const SmtpServerOptions smtp(QStringLiteral("smtp.example.com"), 465, QStringLiteral("mailer"),
                                 QStringLiteral("SmtpSecret42"), QStringLiteral("a@example.com"), QStringLiteral("A"),
                                 true, false);
    properties->setSmtpServerOptions(smtp);
    // The same value again is no change, so the two calls give one event.
    properties->setSmtpServerOptions(smtp);
    QCOMPARE(fixture.debugTexts().size(), 1);
    // The event's debug text may end up in a log, so it must not contain the password; the size is
    // enough to see that one is set.
    QVERIFY(!fixture.debugTexts().constFirst().contains(QStringLiteral("SmtpSecret42")));
    QVERIFY(fixture.debugTexts().constFirst().contains(QStringLiteral("m_password.size()=12")));
    QCOMPARE(properties->smtpServerOptions().smtpServerPort(), 465);
    // Only its own type: the directory options are still the default.
    QVERIFY(!properties->directoryServerOptions().isDirectoryServerEnabled());
    QCOMPARE(properties->directoryServerOptions().hostPort().port(), 636);
    // Clears the list, so that the count of 1 below refers to the SSL options alone.
    fixture.takeEvents();

    // The private key and its password are different strings, so each can be searched for
    // separately in the debug text.
    const ServerSslOptions ssl(true, QStringLiteral("CERT"), QStringLiteral("KeySecret77"), QStringLiteral("PassSecret88"));
    properties->setServerSslOptions(ssl);
    QCOMPARE(fixture.debugTexts().size(), 1);
    QVERIFY(!fixture.debugTexts().constFirst().contains(QStringLiteral("KeySecret77")));
    QVERIFY(!fixture.debugTexts().constFirst().contains(QStringLiteral("PassSecret88")));
    fixture.takeEvents();

    // The default stored explicitly is a change: written, announced, read back the same.
    properties->setUserSelfRegistrationOptions(UserSelfRegistrationOptions::defaultOptions());
    // Before the call the getter already returned this value, but from the default and not from
    // the storage. The comparison is therefore made with what is stored, not with what the getter
    // returns.
    QCOMPARE(fixture.takeEvents().size(), 1);
    QVERIFY(properties->userSelfRegistrationOptions() == UserSelfRegistrationOptions::defaultOptions());
    GlobalPermissions permissions = GlobalPermissions::allGranted();
    // One denied state makes the value differ from the default, and the last check shows that this
    // difference is read back.
    permissions.setState(1, PermissionState::Denied);
    properties->setBasicGlobalPermissions(permissions);
    properties->setBasicGlobalPermissions(permissions);
    QCOMPARE(fixture.takeEvents().size(), 1);
    QVERIFY(properties->basicGlobalPermissions() == permissions);
}

// As the test class is defined in this source file, its moc output has to be included here, after
// the full definition.
KORVEL_TEST_CLASS(tst_RoomsUsersAndSettings)
#include "tst_roomsusersandsettings.moc"
