// Engine events to clients over a real server and real TLS clients: the fan-out table with its
// audiences, automatic membership with nested events, the end of sessions after a change of
// credentials or status, push eligibility through the recording sender, data-sync coalescing,
// option events to administrators without secrets, one shared serialisation per audience, and a
// room's audience that follows membership, session and connection changes.

#include "ServerFixture.h"

#include <korvel_server_core/fan_out/DataSyncRequiredEventSender.h>
#include <korvel_server_core/fan_out/EngineEventHandler.h>
#include <korvel_server_core/sessions/UserSession.h>
#include <korvel_server_core/sessions/UserSessionPool.h>

#include <client_server_protocol/src/CatalogueTwoMessages.h>
#include <engine/AttachmentEngine.h>
#include <engine/Engine.h>
#include <engine/RoomEngine.h>
#include <engine/ServerPropertyEngine.h>
#include <engine/TextMessageEngine.h>
#include <engine/UserEngine.h>
#include <engine/UserPictureEngine.h>
#include <engine/UserToRoomRelationEngine.h>
#include <persistent_data_entities/Attachment.h>
#include <persistent_data_entities/DirectoryServerOptions.h>
#include <persistent_data_entities/PasswordHash.h>
#include <persistent_data_entities/PushNotificationOptions.h>
#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/RoomPermissions.h>
#include <persistent_data_entities/ServerSslOptions.h>
#include <persistent_data_entities/SmtpServerOptions.h>
#include <persistent_data_entities/TextMessage.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserPicture.h>
#include <persistent_data_entities/UserToRoomRelation.h>
#include <qtaux_core/prime/GreenTimerContext.h>
#include <tcp_connection/TcpConnectionPool.h>

#include <test_support/TestMain.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <storage/CommitGate.h>
#include <storage_impl/StorageImpl.h>

#include <QTest>

using namespace client_server_protocol;

// Makes the message pointer known to Qt's meta-type system, so that a QVariant can hold it.
Q_DECLARE_METATYPE(OutgoingMessagePtr)

namespace
{
// The time testNow() reports. It stands still until a test moves it, so timers that read this
// clock come due only when the test says so.
qint64 s_testNow = 0;
// A plain function without captures, so its address can be handed to
// GreenTimerContext::setClock(); the state it needs lives in s_testNow.
qint64 testNow()
{
    return s_testNow;
}

// Deferred work (zero-delay calls) of the turns so far has run.
void settle()
{
    // Waits on the event loop in real time instead of running a single pass, so deferred calls
    // that queue further deferred calls get their turn too.
    QTest::qWait(20);
}

// The type names of what came before the marker, leaving out the session and presence traffic
// that every binding causes, and data-sync events, which have their own test.
QStringList eventNames(TestClient& client)
{
    // Reading consumes the messages, so a second call on the same client reports only what arrived
    // since the first.
    QStringList names;
    for (const auto& message : client.readUpToMarker()) {
        // A null entry has no type to ask for and is skipped before the switch reads it.
        if (!message)
            continue;
        switch (message->type().value()) {
        case NetworkMessageType::DataSyncRequiredEvent:
        case NetworkMessageType::PresenceStatusChangedEvent:
        case NetworkMessageType::UserSessionCreatedEvent:
        case NetworkMessageType::UserSessionInfoUpdatedEvent:
        case NetworkMessageType::UdpCryptKeyChangedEvent:
            break;
        default:
            names << message->type().name();
        }
    }
    return names;
}

// Counts one type without the filtering of eventNames(), which makes it the helper for data-sync
// events: eventNames() drops those. Null entries are not counted.
int countOf(const QList<QSharedPointer<NetworkMessage>>& messages, NetworkMessageType type)
{
    return int(std::count_if(messages.cbegin(), messages.cend(),
                             [type](const auto& message) { return message && message->type() == type; }));
}
}

class tst_FanOut : public QObject
{
    Q_OBJECT

private:
    // Users 1 and 2 in room 10, 3 in room 11, 4 an administrator in none. A: user 1, B: user 2
    // without a handshake, C: user 3, D: user 4.
    struct Audience
    {
        // Declared before the clients because members are destroyed in reverse order: the clients
        // go first, while the server they are connected to still exists.
        std::unique_ptr<ServerFixture> fixture;
        std::unique_ptr<TestClient> a, b, c, d;
        // Stays false on each early return of makeAudience(). That function returns a value and so
        // cannot use QVERIFY, which returns nothing; the calling test has to check this flag
        // before it touches a client.
        bool ok = false;
    };

    // Builds the server, users and rooms first, then the connections, then one session per
    // connection. It returns with the traffic of this set-up already read from A, C and D, so a
    // test sees only the events it causes itself.
    Audience makeAudience()
    {
        Audience audience;
        audience.fixture = std::make_unique<ServerFixture>();
        ServerFixture& f = *audience.fixture;
        if (!f.isValid())
            return audience;
        // The second argument is true for user 4 alone, which makes that user the administrator.
        for (qint64 userId : {1, 2, 3, 4})
            f.addUser(userId, userId == 4);
        f.addRoom(10, {1, 2});
        f.addRoom(11, {3});
        audience.a = f.connectClient();
        // B connects without a handshake, to show which events are held back from such a
        // connection.
        audience.b = f.connectClient(false);
        audience.c = f.connectClient();
        audience.d = f.connectClient();
        if (!audience.a || !audience.b || !audience.c || !audience.d)
            return audience;
        f.bind(*audience.a, f.createSession(1, ClientType::Windows));
        f.bind(*audience.b, f.createSession(2, ClientType::Windows));
        f.bind(*audience.c, f.createSession(3, ClientType::Windows));
        f.bind(*audience.d, f.createSession(4, ClientType::Windows));
        settle();
        // B is left out: without a handshake it cannot be read up to a marker in this state. A
        // test that needs B's messages raises its protocol version first.
        for (TestClient* client : {audience.a.get(), audience.c.get(), audience.d.get()})
            client->readUpToMarker();
        audience.ok = true;
        return audience;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // The hashing cost is a static setting, so it holds for the whole class until
        // cleanupTestCase() puts the default back.
        PasswordHash::setCost({8, 1, 1});
    }

    void cleanup()
    {
        // Qt Test runs cleanup() after a failed test as well, where QVERIFY has left the function
        // early. Resetting the clock here keeps a frozen clock from reaching the next test.
        GreenTimerContext::setClock(nullptr);
        PasswordHash::setCost(PasswordHash::Cost());
        // The next test or data row starts again with the cost of initTestCase(), whatever the
        // last one set.
        PasswordHash::setCost({8, 1, 1});
    }

    void cleanupTestCase()
    {
        PasswordHash::setCost(PasswordHash::Cost());
    }

    // The action number selects the case in fanOutTable(); the other columns are the event names
    // expected at A, B and D. C has no column because it must receive nothing in each row.
    void fanOutTable_data()
    {
        QTest::addColumn<int>("action");
        QTest::addColumn<QStringList>("toA");
        QTest::addColumn<QStringList>("toB");
        QTest::addColumn<QStringList>("toD");
        const QStringList none;
        QTest::newRow("text message created: to all of the room")
            << 0 << QStringList{"TextMessageCreatedEvent"} << QStringList{"TextMessageCreatedEvent"} << none;
        QTest::newRow("text message updated: to all")
            << 1 << QStringList{"TextMessageUpdatedEvent"} << QStringList{"TextMessageUpdatedEvent"} << none;
        // Creation and update also go to B, but a deletion does not: B's list is empty although
        // user 2 is a member of room 10.
        QTest::newRow("text message deleted: handshaken only") << 2 << QStringList{"TextMessageDeletedEvent"} << none << none;
        QTest::newRow("attachment created: to all")
            << 3 << QStringList{"AttachmentCreatedEvent"} << QStringList{"AttachmentCreatedEvent"} << none;
        QTest::newRow("attachment updated: to all")
            << 4 << QStringList{"AttachmentUpdatedEvent"} << QStringList{"AttachmentUpdatedEvent"} << none;
        QTest::newRow("attachment deleted: handshaken only") << 5 << QStringList{"AttachmentDeletedEvent"} << none << none;
        // User 1's picture changes. A is user 1, D is the administrator who shares no room with
        // user 1, and both get the event. B is a room mate but has no handshake, and C is neither
        // room mate nor administrator.
        QTest::newRow("picture: room mates and administrators, handshaken")
            << 6 << QStringList{"UserPictureChangedEvent"} << none << QStringList{"UserPictureChangedEvent"};
        QTest::newRow("picture deleted") << 7 << QStringList{"UserPictureChangedEvent"} << none
                                         << QStringList{"UserPictureChangedEvent"};
        // For this row and the next, an empty list means no event other than the types
        // eventNames() leaves out, so a data-sync event would not fail them.
        QTest::newRow("read marks (local data item 25, marked as read 29): nothing") << 8 << none << none << none;
        QTest::newRow("membership deleted: data-sync only") << 9 << none << none << none;
    }

    // Prepares data for each action, empties the connections, performs one action and compares
    // what the four clients received. The preparation is the same for every row, so an action
    // needs no set-up of its own.
    void fanOutTable()
    {
        QFETCH(int, action);
        QFETCH(QStringList, toA);
        QFETCH(QStringList, toB);
        QFETCH(QStringList, toD);
        Audience audience = makeAudience();
        QVERIFY(audience.ok);
        Engine* engine = audience.fixture->engine();
        TextMessageEngine* messages = engine->textMessageEngine();
        AttachmentEngine* attachments = engine->attachmentEngine();
        const qint64 messageId = messages->createTextMessage(1, 10, 0, TextMessageType::Regular, TextMarkupType::TextPlain,
                                                             QStringLiteral("hello"), TextMessageProperties());
        // The deletion row uses this message. It has no attachment, so deleting it cannot add
        // attachment events to the expected list.
        const qint64 bareId = messages->createTextMessage(1, 10, 0, TextMessageType::Regular, TextMarkupType::TextPlain,
                                                          QStringLiteral("bare"), TextMessageProperties());
        const Attachment attachment = attachments->createAttachment(messageId, QStringLiteral("a.txt"), 5);
        QVERIFY(messageId > 0 && bareId > 0 && !attachment.isNull());
        // Gives the picture rows something to work on: action 6 replaces this picture and action 7
        // deletes it.
        engine->userPictureEngine()->setUserPicture(1, QByteArray("png"), UserPictureProperties());
        for (TestClient* client : {audience.a.get(), audience.c.get(), audience.d.get()})
            client->readUpToMarker();
        // B has no handshake: its connection is read up to a marker sent to it directly.
        audience.b->connection->setClientProtocolVersion(21);
        audience.b->readUpToMarker();
        // The action has to run while B counts as a connection without a handshake. With version
        // 21 left in place, B would receive the events meant for handshaken clients only, and the
        // rows with an empty list for B would fail.
        audience.b->connection->setClientProtocolVersion(-1);

        switch (action) {
        case 0:
            // User 2 writes this message and B is user 2's connection, so the row also shows that
            // the author's own session gets the event.
            messages->createTextMessage(2, 10, 0, TextMessageType::Regular, TextMarkupType::TextPlain, QStringLiteral("new"),
                                        TextMessageProperties());
            break;
        case 1: {
            TextMessage changed = messages->findTextMessageByTextMessageId(messageId);
            changed.setText(QStringLiteral("edited"));
            messages->updateTextMessage(changed);
            break;
        }
        case 2:
            // Deletes the message without an attachment; the other one would take its attachment
            // along.
            messages->deleteTextMessage(bareId);
            break;
        case 3:
            attachments->createAttachment(messageId, QStringLiteral("b.txt"), 7);
            break;
        case 4:
            attachments->updateAttachmentState(attachment.attachmentId(), AttachmentState::UploadFromClientToServerInProgress);
            break;
        case 5:
            attachments->deleteAttachment(attachment.attachmentId());
            break;
        case 6:
            engine->userPictureEngine()->setUserPicture(1, QByteArray("png2"), UserPictureProperties());
            break;
        case 7:
            engine->userPictureEngine()->deleteUserPicture(1);
            break;
        case 8:
            // User 2 marks a message of user 1 as read, so reader and author are different users,
            // and neither may get a named event.
            messages->setTextMessageReadTimestampsByTextMessageIds({messageId}, 2);
            break;
        case 9:
            engine->userToRoomRelationEngine()->deleteUserToRoomRelation(2, 10);
            break;
        }
        QCOMPARE(eventNames(*audience.a), toA);
        // Raised only after the action has run and A has been read, so that B's messages can be
        // read up to a marker without changing what was sent to it.
        audience.b->connection->setClientProtocolVersion(21);
        QCOMPARE(eventNames(*audience.b), toB);
        // User 3 is in room 11 only, so nothing that happens in room 10 may arrive here.
        QCOMPARE(eventNames(*audience.c), QStringList());
        QCOMPARE(eventNames(*audience.d), toD);
    }

    // A deletion has no event type of its own: clients learn of it through
    // UserPictureChangedEvent, carrying the user's id, no image data and a creation time of 0.
    void deletedPictureIsSentEmpty()
    {
        Audience audience = makeAudience();
        QVERIFY(audience.ok);
        audience.fixture->engine()->userPictureEngine()->deleteUserPicture(1);
        // Reading stops at the wanted type, so the last entry is the event and the cast below is
        // valid. The check for an empty list has to come before last(), which needs at least one
        // entry.
        const auto received = audience.d->readUntil(NetworkMessageType::UserPictureChangedEvent);
        QVERIFY(!received.isEmpty());
        const UserPicture& picture = static_cast<const UserPictureChangedEvent&>(*received.last()).userPicture();
        QCOMPARE(picture.userId(), qint64(1));
        QVERIFY(picture.imageData().isEmpty());
        QCOMPARE(picture.createdUtcMillis(), qint64(0));
    }

    // Three connections are in the audience of room 10: A for user 1, and B and the web session
    // for user 2. The test listens to the signal that passes each message to a connection and
    // compares the objects, not just their contents.
    void oneSharedSerialisationPerAudience()
    {
        Audience audience = makeAudience();
        QVERIFY(audience.ok);
        ServerFixture& f = *audience.fixture;
        auto second = f.connectClient();
        QVERIFY(second);
        f.bind(*second, f.createSession(2, ClientType::Web));
        settle();
        QList<OutgoingMessagePtr> sent;
        for (TcpConnection* connection : {audience.a->connection.data(), audience.b->connection.data(), second->connection.data()})
            connect(connection, &TcpConnection::sendToClientRequested, this, [&sent](OutgoingMessagePtr message) {
                // Other traffic passes through the same signal and would spoil the count of three.
                if (message->message().type() == NetworkMessageType::TextMessageCreatedEvent)
                    sent << message;
            });
        f.engine()->textMessageEngine()->createTextMessage(1, 10, 0, TextMessageType::Regular, TextMarkupType::TextPlain,
                                                           QStringLiteral("once"), TextMessageProperties());
        // Handed to the connections' workers once the turn's write is committed.
        QCOMPARE(sent.size(), 0);
        QTRY_COMPARE(sent.size(), 3);
        // Equal addresses mean that one message object serves all three connections, so a large
        // room does not cost one serialisation per member.
        QCOMPARE(sent[1].data(), sent[0].data());
        QCOMPARE(sent[2].data(), sent[0].data());
        // Each variant's bytes are made once and then handed out as they are.
        const QByteArray plain = sent[0]->frame(false);
        QCOMPARE(sent[0]->frame(false).constData(), plain.constData());
        QCOMPARE(sent[0]->frame(true).constData(), sent[0]->frame(true).constData());
    }

    // Each step changes one thing the audience depends on and then posts again. An audience kept
    // from an earlier message would show up as a wrong count at one of the clients.
    void roomAudienceFollowsMembershipsSessionsAndConnections()
    {
        Audience audience = makeAudience();
        QVERIFY(audience.ok);
        ServerFixture& f = *audience.fixture;
        // User 2 writes every message because user 2 stays in room 10 throughout, while user 1 is
        // removed and user 3 joins.
        const auto post = [&f] {
            f.engine()->textMessageEngine()->createTextMessage(2, 10, 0, TextMessageType::Regular,
                                                               TextMarkupType::TextPlain, QStringLiteral("hi"),
                                                               TextMessageProperties());
        };
        // Reading empties the client, so each count covers only the posts since that client was
        // last read.
        const auto created = [](TestClient& client) {
            return countOf(client.readUpToMarker(), NetworkMessageType::TextMessageCreatedEvent);
        };
        post();
        QCOMPARE(created(*audience.a), 1);
        QCOMPARE(created(*audience.c), 0);
        // A new member hears the next message, a removed one no longer.
        f.engine()->userToRoomRelationEngine()->createUserToRoomRelation(UserToRoomRelation(3, 10, {}));
        // After these two calls room 10 has users 2 and 3. The next post must therefore give 1 at
        // C and 0 at A, the reverse of the first post.
        f.engine()->userToRoomRelationEngine()->deleteUserToRoomRelation(1, 10);
        post();
        QCOMPARE(created(*audience.c), 1);
        QCOMPARE(created(*audience.a), 0);
        // A session made later, and a connection that went: the audience follows both.
        auto second = f.connectClient();
        QVERIFY(second);
        // User 3 is already a member, so no membership changes here: the new session alone has to
        // bring this connection into the audience.
        f.bind(*second, f.createSession(3, ClientType::Web));
        settle();
        second->readUpToMarker();
        post();
        QCOMPARE(created(*audience.c), 1);
        QCOMPARE(created(*second), 1);
        // The spy is set up before the disconnect, so the signal cannot be missed.
        QSignalSpy gone(f.server()->tcpConnectionPool(), &TcpConnectionPool::connectionDestroyed);
        audience.c->socket->disconnectFromHost();
        // The client's disconnect reaches the server later. Posting before the pool has dropped
        // the connection would still test the old audience.
        QVERIFY(gone.wait(30000));
        post();
        QCOMPARE(created(*second), 1);
    }

    // User 5 is created while rooms 20 and 21 take in new users by themselves, so handling one
    // event causes two more before it is finished.
    void autoAddHandlesNestedEventsFirst()
    {
        ServerFixture f;
        QVERIFY(f.isValid());
        f.addUser(2);
        RoomProperties autoAdd;
        autoAdd.setAutoAddNewUsersToThisRoom(true);
        for (qint64 roomId : {20, 21})
            f.engine()->roomEngine()->createRoom(Room(roomId, RoomType::Public, QStringLiteral("auto"), autoAdd, 1, 1),
                                                 {UserToRoomRelation(2, roomId, {})});
        // An ordinary room with the same room mate. User 5 must not end up in it, which the
        // expected set {20, 21} checks.
        f.addRoom(22, {2});
        auto client = f.connectClient();
        QVERIFY(client);
        f.bind(*client, f.createSession(2, ClientType::Windows));
        settle();
        client->readUpToMarker();
        // Connected after the handler: it sees the nested events before the outer one.
        QStringList seen;
        // Qt calls directly connected slots in the order of connection. The handler creates the
        // memberships inside its own slot, and their events reach this one before the outer
        // emission moves on to it. The user's event therefore comes last in the list.
        connect(f.engine(), &Engine::engineEvent, this, [&seen](const EngineEvent& event) { seen << event.type().name(); });
        f.addUser(5);
        QCOMPARE(seen, (QStringList{"UserToRoomRelationCreatedEngineEvent", "UserToRoomRelationCreatedEngineEvent",
                                    "UserCreatedEngineEvent"}));
        QCOMPARE(f.engine()->userToRoomRelationEngine()->roomIdsByUserId(5), (FlatSet<qint64>{20, 21}));
        // The room mate learns it once, however many memberships the burst made.
        const auto received = client->readUntil(NetworkMessageType::DataSyncRequiredEvent);
        // Reading stops at the first such event, so this count alone could not reveal a second
        // one. The next line reads on and would find it.
        QCOMPARE(countOf(received, NetworkMessageType::DataSyncRequiredEvent), 1);
        QCOMPARE(countOf(client->readUpToMarker(), NetworkMessageType::DataSyncRequiredEvent), 0);
    }

    // The change number selects the case in the test. Rows 4 and 5 start from a legacy hash, the
    // others from a current one.
    void userChangesEndSessionsLater_data()
    {
        QTest::addColumn<int>("change");
        QTest::addColumn<bool>("ends");
        QTest::newRow("suspended") << 0 << true;
        QTest::newRow("user name") << 1 << true;
        QTest::newRow("password") << 2 << true;
        QTest::newRow("nickname only") << 3 << false;
        // The stored hash changes but the password remains "secret", so the user must stay logged
        // in. Row 5 makes the same kind of change with a different password, and there the
        // sessions must end.
        QTest::newRow("login's upgrade of a legacy value") << 4 << false;
        QTest::newRow("legacy value replaced by another password") << 5 << true;
    }

    void userChangesEndSessionsLater()
    {
        QFETCH(int, change);
        QFETCH(bool, ends);
        ServerFixture f;
        QVERIFY(f.isValid());
        f.addUser(1);
        f.addUser(9);
        UserEngine* users = f.engine()->userEngine();
        const QString legacy = PasswordHash::sha1Hex(QStringLiteral("secret"));
        User user = users->findUserByUserId(1);
        // Stored before any session exists, so this update cannot end the sessions under test.
        user.setPasswordHash(change >= 4 ? legacy : PasswordHash::make(QStringLiteral("secret")));
        users->updateUser(user);
        // A QPointer turns null when its session is destroyed, which is how the test sees the end
        // of a session.
        QPointer<UserSession> first = f.createSession(1, ClientType::Windows);
        QPointer<UserSession> second = f.createSession(1, ClientType::Web);
        // The rows that expect sessions to survive have no event to wait for. This session is sure
        // to end and shows when enough time has passed.
        QPointer<UserSession> control = f.createSession(9, ClientType::Windows);
        settle();

        QElapsedTimer elapsed;
        // Started before the change, so the measured time covers the whole delay.
        elapsed.start();
        switch (change) {
        case 0: user.setStatus(UserStatus::Suspended); break;
        case 1: user.setUserName(QStringLiteral("renamed")); break;
        case 2: user.setPasswordHash(PasswordHash::make(QStringLiteral("other"))); break;
        case 3: {
            UserProperties properties = user.properties();
            properties.setNickname(QStringLiteral("nick"));
            user.setProperties(properties);
            break;
        }
        case 4: user.setPasswordHash(PasswordHash::make(QStringLiteral("secret"))); break;
        case 5: user.setPasswordHash(PasswordHash::make(QStringLiteral("other"))); break;
        }
        users->updateUser(user);
        // The control user's sessions end by the same rule, started after the change under test.
        User controlUser = users->findUserByUserId(9);
        controlUser.setStatus(UserStatus::Suspended);
        users->updateUser(controlUser);
        settle();
        // Right after the change both sessions must still exist, in the rows that end them too:
        // the end comes after a delay.
        QVERIFY(first && second);
        QTRY_VERIFY_WITH_TIMEOUT(!control, 30000);
        // The 10 ms of slack allow for a timer that fires slightly early.
        QVERIFY(elapsed.elapsed() >= EngineEventHandler::SessionEndDelayMs - 10);
        settle();
        // The control's delay started later than that of the sessions under test. If those are
        // still there now, they were not scheduled to end.
        QCOMPARE(!first, ends);
        QCOMPARE(!second, ends);
    }

    void pushEligibility_data()
    {
        QTest::addColumn<bool>("enabled");
        QTest::newRow("push enabled") << true;
        QTest::newRow("push disabled") << false;
    }

    // Each session stands for one reason to push or not. User 1 is the author, user 2 has two
    // devices with tokens and one session without, user 3 has muted the room, user 4 has no token
    // and user 5 is not a member. Only user 2's two tokens may remain.
    void pushEligibility()
    {
        QFETCH(bool, enabled);
        ServerFixture f;
        QVERIFY(f.isValid());
        for (qint64 userId : {1, 2, 3, 4, 5})
            f.addUser(userId);
        f.addRoom(10, {1, 2, 3, 4});
        // The existing properties are read and written back with one change, so the rest of the
        // membership stays as it was.
        UserToRoomRelation muted = f.engine()->userToRoomRelationEngine()->findUserToRoomRelation(3, 10);
        UserToRoomRelationProperties properties = muted.properties();
        properties.setIsNotificationsMuted(true);
        f.engine()->userToRoomRelationEngine()->updateUserToRoomRelation(UserToRoomRelation(3, 10, properties));
        f.engine()->serverPropertyEngine()->setPushNotificationOptions(PushNotificationOptions(enabled));
        f.createSession(1, ClientType::Android, QStringLiteral("author-device"));
        f.createSession(2, ClientType::iOS, QStringLiteral("member-phone"));
        f.createSession(2, ClientType::Android, QStringLiteral("member-tablet"));
        f.createSession(2, ClientType::Windows);
        f.createSession(3, ClientType::Android, QStringLiteral("muted-device"));
        f.createSession(4, ClientType::Android);
        f.createSession(5, ClientType::Android, QStringLiteral("outsider"));
        auto client = f.connectClient();
        QVERIFY(client);
        // User 2 is also connected live. The expected pushes are the same all the same, so an open
        // connection does not replace them.
        f.bind(*client, f.createSession(2, ClientType::LinuxDesktop));
        settle();
        client->readUpToMarker();

        f.engine()->textMessageEngine()->createTextMessage(1, 10, 0, TextMessageType::Regular, TextMarkupType::TextPlain,
                                                           QStringLiteral("hi"), TextMessageProperties());
        // Pushes are queued once the message is committed.
        QTRY_VERIFY(!f.storage()->commitGate()->isHolding());
        QStringList tokens;
        for (const TextMessagePushNotification& notification : f.pushes()->enqueuedTextMessages)
            tokens << notification.clientDeviceToken;
        // The order in which devices are queued is not part of the rule, so both lists are
        // compared sorted.
        tokens.sort();
        const QStringList expected = enabled ? QStringList{"member-phone", "member-tablet"} : QStringList{};
        QCOMPARE(tokens.join(QLatin1Char(',')), expected.join(QLatin1Char(',')));
        // The client event goes out either way.
        QCOMPARE(eventNames(*client), QStringList{"TextMessageCreatedEvent"});
    }

    void dataSyncCoalescesABurst()
    {
        // Frozen from the start: the requests of the setup join the burst instead of racing it.
        s_testNow = GreenTimerContext::now();
        // Has to come before the fixture is built, so that its timers start on the test clock.
        // Starting from the current time keeps the clock from jumping at the switch.
        GreenTimerContext::setClock(&testNow);
        ServerFixture f;
        QVERIFY(f.isValid());
        f.addUser(5);
        f.addUser(6);
        auto first = f.connectClient();
        auto second = f.connectClient();
        QVERIFY(first && second);
        f.bind(*first, f.createSession(5, ClientType::Windows));
        f.bind(*second, f.createSession(5, ClientType::Web));
        // User 6 has a session but no connection, so the burst also names a user to whom nothing
        // can be delivered.
        f.createSession(6, ClientType::iOS, QStringLiteral("t"));
        settle();
        first->readUpToMarker();
        second->readUpToMarker();
        auto* sender = f.server()->findChild<EngineEventHandler*>()->dataSyncRequiredEventSender();
        // An empty set is a permitted request and must not lead to an event.
        sender->addUserIds({});
        for (int i = 0; i < 10; ++i) {
            sender->addUserIds({5, 6});
            // Ten rounds move the clock by 50 ms in all, too little to end the coalescing window,
            // as the zero count below requires. The real wait gives the event loop a chance to
            // send too early.
            s_testNow += 5;
            QTest::qWait(10);
        }
        // Frozen time: nothing yet, however long the loop runs.
        QTest::qWait(100);
        QCOMPARE(countOf(first->readUpToMarker(), NetworkMessageType::DataSyncRequiredEvent), 0);
        // Goes past the window whether it is counted from the first request or from the last.
        s_testNow += DataSyncRequiredEventSender::CoalescingMs + 50;
        for (TestClient* client : {first.get(), second.get()}) {
            const auto received = client->readUntil(NetworkMessageType::DataSyncRequiredEvent);
            QCOMPARE(countOf(received, NetworkMessageType::DataSyncRequiredEvent), 1);
        }
        // A further second on the test clock would bring out a second event, had any of the ten
        // requests been kept back for one.
        s_testNow += 1000;
        QTest::qWait(100);
        QCOMPARE(countOf(first->readUpToMarker(), NetworkMessageType::DataSyncRequiredEvent), 0);
        QCOMPARE(countOf(second->readUpToMarker(), NetworkMessageType::DataSyncRequiredEvent), 0);
    }

    // Changes five settings as the server would and reads the results at D, the administrator.
    // Each secret is set to a non-empty text first, so finding it empty at the client shows that
    // it was removed on the way.
    void optionEventsReachAdministratorsWithoutSecrets()
    {
        Audience audience = makeAudience();
        QVERIFY(audience.ok);
        ServerPropertyEngine* properties = audience.fixture->engine()->serverPropertyEngine();
        properties->setServerSslOptions(ServerSslOptions(false, QStringLiteral("CERT"), QStringLiteral("KEY"), QStringLiteral("PASS")));
        properties->setSmtpServerOptions(SmtpServerOptions(QStringLiteral("smtp.example"), 587, QStringLiteral("mailer"),
                                                           QStringLiteral("smtp-secret"), QStringLiteral("a@example"),
                                                           QStringLiteral("A"), false, false));
        DirectoryServerOptions directory = DirectoryServerOptions::defaultValue();
        // Host, port and field mapping are taken from the default value; the rest is given here,
        // including the password that must not arrive.
        directory = DirectoryServerOptions(false, directory.hostPort(), true, QStringLiteral("cn=admin"),
                                           QStringLiteral("dir-secret"), QStringLiteral("dc=example"), QStringLiteral("uid"),
                                           false, 3600000, directory.fieldMapping());
        properties->setDirectoryServerOptions(directory);
        properties->setPushNotificationOptions(PushNotificationOptions(false));
        RoomPermissions permissions = properties->basicPublicRoomPermissions();
        permissions.setCanSendNudge(PermissionState::Denied);
        properties->setBasicPublicRoomPermissions(permissions);

        QStringList names;
        for (const auto& message : audience.d->readUpToMarker()) {
            if (message->type() == NetworkMessageType::DataSyncRequiredEvent)
                continue;
            names << message->type().name();
            if (message->type() == NetworkMessageType::ServerSslOptionsChangedEvent) {
                const ServerSslOptions& ssl = static_cast<const ServerSslOptionsChangedEvent&>(*message).serverSslOptions();
                // The public fields are checked along with the secret ones. Otherwise an event
                // with entirely blank options would pass as well.
                QCOMPARE(ssl.caCertificateInPem(), QStringLiteral("CERT"));
                QVERIFY(ssl.caCertificatePrivateKey().isEmpty());
                QVERIFY(ssl.privateKeyPassword().isEmpty());
            } else if (message->type() == NetworkMessageType::SmtpServerOptionsChangedEvent) {
                const SmtpServerOptions& smtp = static_cast<const SmtpServerOptionsChangedEvent&>(*message).smtpServerOptions();
                QCOMPARE(smtp.userName(), QStringLiteral("mailer"));
                QVERIFY(smtp.password().isEmpty());
            } else if (message->type() == NetworkMessageType::DirectoryServerOptionsChangedEvent) {
                const DirectoryServerOptions& options =
                    static_cast<const DirectoryServerOptionsChangedEvent&>(*message).directoryServerOptions();
                QCOMPARE(options.adminDn(), QStringLiteral("cn=admin"));
                QVERIFY(options.adminPassword().isEmpty());
            }
        }
        // The events must arrive in the order of the setter calls above, since the joined names
        // are compared as one text.
        QCOMPARE(names.join(QLatin1Char(',')), (QStringList{"ServerSslOptionsChangedEvent", "SmtpServerOptionsChangedEvent",
                                     "DirectoryServerOptionsChangedEvent", "PushNotificationOptionsChangedEvent",
                                     "BasicPublicRoomPermissionsChangedEvent"}).join(QLatin1Char(',')));
        // The basic permissions reach everyone; the options nobody else.
        QCOMPARE(eventNames(*audience.a), QStringList{"BasicPublicRoomPermissionsChangedEvent"});
        // C shares no room with A or D and still gets the permissions, so this event does not
        // depend on membership.
        QCOMPARE(eventNames(*audience.c), QStringList{"BasicPublicRoomPermissionsChangedEvent"});
    }
};

// The class has Q_OBJECT and is defined in a .cpp file, so its moc output has to be included after
// it, as the next line does.
KORVEL_TEST_CLASS(tst_FanOut)
#include "tst_fanout.moc"
