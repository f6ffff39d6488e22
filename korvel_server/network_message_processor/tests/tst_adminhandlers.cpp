// The administrative handlers through the real session factory on a real server and engine:
// public room switches, add-to-rooms and the clone; the import with its blocked events, data-sync
// events and name rules; clearing history after the answer; broadcasts refused; message property
// stamps and follow-ups; the three permission layers and the forced temporary password; the
// attachment upload handlers with the client-side states only; out-of-table enumerations refused.

#include <test_support/TestMain.h>

#include "HandlerFixture.h"
#include "TlsTestPeer.h"

#include <network_message_processor/NetworkMessageProcessor.h>

#include <attachment_file_storage/AttachmentFileStorage.h>

#include <korvel_server_core/fan_out/DataSyncRequiredEventSender.h>
#include <korvel_server_core/sessions/UserSession.h>

#include <client_server_protocol/src/AttachmentMessages.h>
#include <client_server_protocol/src/CatalogueTwoMessages.h>
#include <client_server_protocol/src/NetworkMessageType.h>
#include <client_server_protocol/src/TextMessageMessages.h>
#include <client_server_protocol/src/UserRoomMessages.h>
#include <engine/AttachmentEngine.h>
#include <engine/RoomEngine.h>
#include <engine/ServerPropertyEngine.h>
#include <engine/TextMessageEngine.h>
#include <engine/UserEngine.h>
#include <engine/UserToRoomRelationEngine.h>
#include <persistent_data_entities/Attachment.h>
#include <persistent_data_entities/DirectoryServerOptions.h>
#include <persistent_data_entities/PasswordHash.h>
#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/RoomSet.h>
#include <persistent_data_entities/TextMessage.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserSet.h>
#include <persistent_data_entities/UserToRoomRelation.h>
#include <persistent_data_entities/UserToRoomRelationSet.h>

#include <test_support/LogCapture.h>

#include <QDateTime>
#include <QRegularExpression>
#include <QSignalSpy>

using namespace client_server_protocol;

namespace
{
// The value that errorOf is compared with wherever a request is expected to succeed.
const QString kNoError;

// A missing response becomes a text of its own, so the comparison in the test fails with a
// readable message instead of dereferencing a null pointer.
QString errorOf(const Response* response)
{
    return response ? response->error().errorText() : QStringLiteral("<no response>");
}

// How many messages of `type` the client got before a marker sent now.
int countUntilMarker(TestClient& client, NetworkMessageType::Value type)
{
    // The marker takes the same connection as the messages to be counted, so those sent earlier
    // arrive before it and the count is complete once it is seen.
    client.connection->sendToClient(AttachmentUploadProgressEvent(-7, -7));
    int count = 0;
    for (;;) {
        const auto messages = client.read(1);
        // An empty read, or a null message below, gives -1, which keeps a failed read apart from a
        // count of 0.
        if (messages.isEmpty())
            return -1;
        for (const auto& message : messages) {
            if (!message)
                return -1;
            // Type and id are both checked, so a progress event for another attachment does not
            // end the count.
            if (message->type() == NetworkMessageType::AttachmentUploadProgressEvent
                && static_cast<const AttachmentUploadProgressEvent&>(*message).attachmentId() == -7)
                return count;
            if (message->type() == type)
                ++count;
        }
    }
}
}

// Tests the administrative handlers, each test on a server and engine of its own: init builds the
// fixture with its users, room and message, and cleanup destroys it. The small helpers ask the
// engine anew on each call, so a check made after a request sees what the engine holds now and not
// a copy taken earlier. Tests whose name has a partner ending in _data run once for each row of
// that table.
class tst_AdminHandlers : public QObject
{
    Q_OBJECT

    std::unique_ptr<HandlerFixture> m_fixture;
    // Set in init from the engine's counter; message() and addAttachment depend on it, so neither
    // is of use before init has run.
    qint64 m_messageId = 0;

    Engine* engine() const { return m_fixture->engine(); }
    // Requests run as the administrator, user 1, unless the test names another requester.
    std::unique_ptr<Response> run(const Request& request, qint64 userId = 1) { return m_fixture->run(request, userId); }
    Room room(qint64 roomId) const { return engine()->roomEngine()->findRoomByRoomId(roomId); }
    User user(qint64 userId) const { return engine()->userEngine()->findUserByUserId(userId); }
    TextMessage message() const { return engine()->textMessageEngine()->findTextMessageByTextMessageId(m_messageId); }
    // Null when the user does not belong to the room, which is how the tests show that a join was
    // refused or never made.
    UserToRoomRelation membership(qint64 userId, qint64 roomId) const
    {
        return engine()->userToRoomRelationEngine()->findUserToRoomRelation(userId, roomId);
    }
    // Writes through the room engine and not through a request, with the room and its members in
    // one call. Room 11 is named p11.
    void addPrivateRoom(qint64 roomId, const QList<qint64>& memberIds)
    {
        QList<UserToRoomRelation> members;
        for (qint64 id : memberIds)
            members.append(UserToRoomRelation(id, roomId, UserToRoomRelationProperties()));
        engine()->roomEngine()->createRoom(
            Room(roomId, RoomType::Private, QStringLiteral("p%1").arg(roomId), RoomProperties(), 1, 1), members);
    }
    // An attachment of the fixture's message in state `state`.
    qint64 addAttachment(AttachmentState state, const QByteArray& checksum = {}, qint64 size = 10)
    {
        // Static, so the ids go on rising from 900 over the whole run although each test has a new
        // database. Tests must use the returned id, and 555 stays free as the id of an unknown
        // attachment.
        static qint64 nextId = 900;
        const qint64 id = nextId++;
        // Both times are stored as 1, so attachmentStates can recognise a later write by a
        // last-modified time above 1.
        engine()->attachmentEngine()->createAttachment(Attachment(id, m_messageId, 10, state, QStringLiteral("a.bin"),
                                                                  size, checksum, AttachmentProperties(), 1, 1));
        return id;
    }
    Attachment attachment(qint64 id) const { return engine()->attachmentEngine()->findAttachmentByAttachmentId(id); }

private Q_SLOTS:
    // Runs once before the first fixture is built, so the password hashes made in these tests are
    // created under this cost setting.
    void initTestCase() { QVERIFY(PasswordHash::setCost({8, 1, 1})); }

    void init()
    {
        // QtTest calls init before each test and before each data row, so a row does not see the
        // changes made by the row before it.
        m_fixture = std::make_unique<HandlerFixture>();
        QVERIFY(m_fixture->isValid());
        // Gives users 1 to 3 and public room 10 with members 1 and 2. User 3 stays outside the
        // room, which the clone and permission tests depend on.
        m_fixture->addAdministratorUsersAndRoom(3, 10);
        TextMessageProperties properties;
        // These assignees and the duration below are marks: propertyStamps expects them to survive
        // a change to the regular type, while typeFollowUps expects them to be replaced.
        properties.setIssueAssignees(FlatSet<qint64>({2, 3}));
        properties.setDateTimeDuration(DateTimeDuration(5, 6));
        m_messageId = engine()->textMessageEngine()->nextTextMessageId();
        engine()->textMessageEngine()->createTextMessage(TextMessage(m_messageId, 2, 10, 0, TextMessageType::Issue,
                                                                     TextMarkupType::TextPlain, QStringLiteral("m"),
                                                                     properties, 1, 1));
        QVERIFY(!message().isNull());
        // The fixture's accounts took their ids directly; new ones come from the counter.
        while (engine()->userEngine()->nextUserId() <= 10) {
        }
        // Drops the events raised by the setup, so that a test which looks at the event list finds
        // what its own requests caused.
        m_fixture->takeEventTypes();
    }
    void cleanup() { m_fixture.reset(); }

    // ---- Public rooms

    void roomSwitches_data()
    {
        // The number selects the request and the flag it switches: 0 is auto-add, 1 is self-add
        // and 2 is self-remove. The column "changes" is true where the value differs from the
        // room's default.
        QTest::addColumn<int>("which");
        QTest::addColumn<bool>("value");
        QTest::addColumn<bool>("changes");
        // Defaults: auto-add false, self-add false, self-remove true.
        QTest::newRow("auto-add on") << 0 << true << true;
        QTest::newRow("auto-add off as it is") << 0 << false << false;
        QTest::newRow("self-add on") << 1 << true << true;
        QTest::newRow("self-remove off") << 2 << false << true;
        QTest::newRow("self-remove on as it is") << 2 << true << false;
    }
    void roomSwitches()
    {
        QFETCH(int, which);
        QFETCH(bool, value);
        QFETCH(bool, changes);
        // Takes the room id as a parameter, so the same switch can be sent to room 10 and
        // afterwards to room 42, which does not exist.
        const auto request = [&](qint64 roomId) -> std::unique_ptr<Request> {
            if (which == 0)
                return std::make_unique<SetAutoAddNewUsersToRoomRequest>(4, roomId, value);
            if (which == 1)
                return std::make_unique<SetCanUsersSelfAddToRoomRequest>(4, roomId, value);
            return std::make_unique<SetCanUsersSelfRemoveFromRoomRequest>(4, roomId, value);
        };
        // Must pick the flag by the same numbers as the request above, otherwise a row would check
        // a switch that it did not set.
        const auto flag = [which](const Room& r) {
            const RoomProperties& p = r.properties();
            return which == 0   ? p.autoAddNewUsersToThisRoom()
                   : which == 1 ? p.canUserSelfAddToThisRoom()
                                : p.canUserSelfRemoveFromThisRoom();
        };
        const Room before = room(10);
        const auto response = run(*request(10));
        QVERIFY(response);
        QCOMPARE(response->requestId(), 4);
        QCOMPARE(errorOf(response.get()), kNoError);
        const Room after = room(10);
        QCOMPARE(flag(after), value);
        // The last-modified time and the event list are the traces of a write. In the row
        // "auto-add off as it is" the flag is false already, so neither may move.
        QCOMPARE(after.lastModifiedUtcMillis() != before.lastModifiedUtcMillis(), changes);
        QCOMPARE(after.roomName(), before.roomName());
        QCOMPARE(m_fixture->takeEventTypes().isEmpty(), !changes);

        // Announced before the call, because QtTest fails a test whose announced message does not
        // come. This way the log line is checked along with the answer.
        QTest::ignoreMessage(QtCriticalMsg, "Room not found by roomId=42.");
        QCOMPARE(errorOf(run(*request(42)).get()), QStringLiteral("Room not found by roomId=42."));
    }

    // Rooms 7 and 5 with the user already in 5: only 7 is reported.
    void addUserToPublicRoomsReportsCreatedOnly()
    {
        m_fixture->addRoom(5, {1, 3});
        m_fixture->addRoom(7, {1});
        LogCapture log;
        const auto response = run(AddUserToPublicRoomsRequest(3, 3, FlatSet<qint64>({7, 5})));
        QCOMPARE(errorOf(response.get()), kNoError);
        // One room that cannot be joined does not fail the request: the answer carries no error,
        // and room 5 is merely absent from the list of rooms added.
        QCOMPARE(static_cast<const AddUserToPublicRoomsResponse&>(*response).userAddedToRoomIds(), QList<qint64>({7}));
        QVERIFY(!membership(3, 7).isNull());
        QVERIFY(log.texts(QtCriticalMsg).contains(QStringLiteral("UserToRoomRelation already exists")));
    }

    void clone_data()
    {
        QTest::addColumn<qint64>("requester");
        // Room 10 has the members 1 and 2, so user 1 clones a room of his own and user 3 one that
        // he is not in.
        QTest::newRow("requester is a member") << qint64(1);
        QTest::newRow("requester is not") << qint64(3);
    }
    void clone()
    {
        QFETCH(qint64, requester);
        // User 2 is archived in the source room first, so the check on the clone can show that
        // this property is carried over with the membership.
        UserToRoomRelation archived = membership(2, 10);
        UserToRoomRelationProperties properties = archived.properties();
        properties.setIsArchived(true);
        archived.setProperties(properties);
        engine()->userToRoomRelationEngine()->updateUserToRoomRelation(archived);

        const auto response = run(ClonePublicRoomRequest(5, 10, QStringLiteral("copy")), requester);
        QCOMPARE(errorOf(response.get()), kNoError);
        const qint64 cloneId = static_cast<const ClonePublicRoomResponse&>(*response).createdRoomId();
        const Room clone = room(cloneId);
        QVERIFY(!clone.isNull());
        QCOMPARE(clone.roomName(), QStringLiteral("copy"));
        QCOMPARE(clone.roomType(), RoomType::Public);
        const UserToRoomRelationSet members =
            engine()->userToRoomRelationEngine()->selectUserToRoomRelationsByRoomId(cloneId);
        // Two members in both rows, those of the source room: a requester from outside is not
        // added to the clone.
        QCOMPARE(members.list().size(), 2);
        // Requester 1 becomes a moderator of the clone. With requester 3 neither member is one, as
        // the request does not promote somebody else in his place.
        QCOMPARE(membership(1, cloneId).properties().isModerator(), requester == 1);
        QVERIFY(membership(2, cloneId).properties().isArchived());
        QVERIFY(!membership(2, cloneId).properties().isModerator());
        QVERIFY(membership(3, cloneId).isNull());
    }

    void cloneRefusals()
    {
        auto response = run(ClonePublicRoomRequest(5, 42, QStringLiteral("copy")));
        QCOMPARE(errorOf(response.get()), QStringLiteral("Room not found by roomId=42."));
        // A refused clone still answers with its own response type and gives -1 as the id of the
        // created room.
        QCOMPARE(static_cast<const ClonePublicRoomResponse&>(*response).createdRoomId(), qint64(-1));

        // A room without members: the engine refuses to create its clone.
        m_fixture->addRoom(20, {1});
        engine()->userToRoomRelationEngine()->deleteUserToRoomRelation(1, 20);
        // Counted before the request, so the comparison at the end shows that the refusal left no
        // room without members behind.
        const qsizetype roomsBefore = engine()->roomEngine()->selectAllRooms().size();
        LogCapture log;
        response = run(ClonePublicRoomRequest(6, 20, QStringLiteral("empty")));
        QCOMPARE(errorOf(response.get()), QStringLiteral("Cannot create the cloned room"));
        QCOMPARE(static_cast<const ClonePublicRoomResponse&>(*response).createdRoomId(), qint64(-1));
        QCOMPARE(engine()->roomEngine()->selectAllRooms().size(), roomsBefore);
    }

    // ---- Import

    void import()
    {
        // Alice is stored with the plain text "h" in place of a hash. If that text is still there
        // after the import, her account was not overwritten by the entry of the same name.
        engine()->userEngine()->createUser(
            User(4, QStringLiteral("Alice"), QStringLiteral("h"), UserStatus::Active, false, UserProperties(), 1, 1));
        // User 1 and user 2 are the members of both private rooms; the import names 11 in a
        // moderator list and 12 in a member list, and the two cases end differently.
        addPrivateRoom(11, {1, 2});
        addPrivateRoom(12, {1, 2});
        // The setup's own changes ask their users to sync once the coalescing window ends; let
        // that pass before the clients connect, so that only the import's request is counted.
        QTest::qWait(3 * DataSyncRequiredEventSender::CoalescingMs);
        auto alice = m_fixture->connectClient();
        auto other = m_fixture->connectClient();
        QVERIFY(alice && other);
        // Both clients belong to users who existed before the import and whom it leaves unchanged.
        // Each is still expected to get one sync request.
        m_fixture->bind(*alice, m_fixture->createSession(4, ClientType::Windows));
        m_fixture->bind(*other, m_fixture->createSession(2, ClientType::Windows));
        // Clears what the setup raised, since the check after the import expects the list of
        // engine events to be empty.
        m_fixture->takeEventTypes();
        QSignalSpy imported(m_fixture->server(), &KorvelServer::usersImported);
        const qsizetype usersBefore = engine()->userEngine()->selectAllUsers().size();

        // Five entries, of which two create a user. The name " alice " is trimmed and matches
        // Alice without regard to case, "Bob " is stored as Bob, "bob" then meets the Bob created
        // just before it, the blank name is refused, and Carol is created without a password being
        // given.
        const QList<UserToImport> users = {
            UserToImport(QStringLiteral(" alice "), QStringLiteral("x"), UserStatus::Active, false, UserProperties(),
                         {}, {}),
            UserToImport(QStringLiteral("Bob "), QStringLiteral("secret"), UserStatus::Suspended, true,
                         UserProperties(), FlatSet<qint64>({10, 12, 99}), FlatSet<qint64>({10, 11})),
            UserToImport(QStringLiteral("bob"), QStringLiteral("y"), UserStatus::Active, false, UserProperties(), {},
                         {}),
            UserToImport(QStringLiteral("  "), QStringLiteral("z"), UserStatus::Active, false, UserProperties(), {},
                         {}),
            UserToImport(QStringLiteral("Carol"), QString(), UserStatus::Active, false, UserProperties(), {}, {}),
        };
        LogCapture log;
        const auto response = run(ImportUsersRequest(8, users));
        QVERIFY(response);
        QCOMPARE(response->type(), NetworkMessageType::ImportUsersResponse);
        QCOMPARE(errorOf(response.get()), kNoError);

        // Refused entries and refused rooms show up in the log alone; the answer above has no
        // error, so a caller cannot tell from it that three of the five entries were skipped.
        const QStringList critical = log.texts(QtCriticalMsg);
        QVERIFY(critical.contains(QStringLiteral("The user \"alice\" already exists. Ignored.")));
        QVERIFY(critical.contains(QStringLiteral("The user \"bob\" already exists. Ignored.")));
        QVERIFY(critical.contains(QStringLiteral("The userName required")));
        QVERIFY(critical.contains(QStringLiteral("Public room expected")));
        QVERIFY(critical.contains(QStringLiteral("No such Room: 99")));

        QCOMPARE(engine()->userEngine()->selectAllUsers().size(), usersBefore + 2);
        // The entry for Alice carried the password "x", which must not have replaced the stored
        // text.
        QCOMPARE(user(4).passwordHash(), QStringLiteral("h"));
        const User bob = engine()->userEngine()->findUserByUserName(QStringLiteral("Bob"));
        QVERIFY(!bob.isNull());
        QVERIFY(PasswordHash::verify(QStringLiteral("secret"), bob.passwordHash()));
        QCOMPARE(bob.status(), UserStatus::Suspended);
        QVERIFY(bob.isAdmin());
        // Room 10 in both lists: moderator only; private 11 as moderator refused; private 12 joined.
        QVERIFY(membership(bob.userId(), 10).properties().isModerator());
        // Being listed as moderator of a private room gives no membership at all, not even a plain
        // one.
        QVERIFY(membership(bob.userId(), 11).isNull());
        QVERIFY(!membership(bob.userId(), 12).isNull());
        QVERIFY(!membership(bob.userId(), 12).properties().isModerator());
        const User carol = engine()->userEngine()->findUserByUserName(QStringLiteral("Carol"));
        QVERIFY(!carol.isNull());
        // Carol still gets an argon2id hash, and it is one that the null password from her entry
        // does not match.
        QVERIFY(carol.passwordHash().startsWith(QStringLiteral("$argon2id$")));
        QVERIFY(!PasswordHash::verify(QString(), carol.passwordHash()));

        // The blocked engine told nobody; clients of earlier users are asked to sync once.
        QVERIFY(m_fixture->takeEventTypes().isEmpty());
        // Signals have to be unblocked again at the end of the import, otherwise later changes
        // would not be announced by the engine either.
        QVERIFY(!engine()->signalsBlocked());
        // Raised once for the whole import, although two users were created.
        QCOMPARE(imported.size(), 1);
        QCOMPARE(countUntilMarker(*alice, NetworkMessageType::DataSyncRequiredEvent), 1);
        QCOMPARE(countUntilMarker(*other, NetworkMessageType::DataSyncRequiredEvent), 1);
    }

    void importOfNothingStillAnswers()
    {
        QSignalSpy imported(m_fixture->server(), &KorvelServer::usersImported);
        QTest::ignoreMessage(QtCriticalMsg, "The user \"user2\" already exists. Ignored.");
        // The name differs from the existing user2 by case alone, so the single entry is ignored
        // and the import creates nobody.
        const auto response =
            run(ImportUsersRequest(9, {UserToImport(QStringLiteral("USER2"), QStringLiteral("p"), UserStatus::Active,
                                                    false, UserProperties(), {}, {})}));
        QCOMPARE(errorOf(response.get()), kNoError);
        // The signal is expected even when no user was created, so its receivers must not take it
        // as proof of new accounts.
        QCOMPARE(imported.size(), 1);
    }

    // The asynchronous handlers behind the real processor and TLS clients: the administrator's
    // import answers after the data-sync event it caused; another user is refused and changes
    // nothing; the forced password arrives in its answer.
    void throughTheProcessor()
    {
        // A local object that owns the processor: it is destroyed at the end of this function, and
        // the processor with it, before cleanup takes down the server that the processor works on.
        QObject parent;
        auto* processor = new NetworkMessageProcessor(m_fixture->server(), &parent);
        // From here on, frames written by a client reach the handlers by way of the processor, so
        // its permission check applies, unlike in tests that call run.
        connect(m_fixture->server(), &KorvelServer::networkMessage, processor,
                &NetworkMessageProcessor::onNetworkMessage);
        auto admin = m_fixture->connectClient();
        auto member = m_fixture->connectClient();
        QVERIFY(admin && member);
        m_fixture->bind(*admin, m_fixture->createSession(1, ClientType::Windows));
        m_fixture->bind(*member, m_fixture->createSession(2, ClientType::Windows));
        // The next message of the type, dropping others; a read may give several messages.
        QHash<TestClient*, QList<QSharedPointer<NetworkMessage>>> pending;
        const auto nextOf = [&pending](TestClient& client, NetworkMessageType::Value type) {
            QList<QSharedPointer<NetworkMessage>>& queue = pending[&client];
            for (;;) {
                // What an earlier read left over is searched first. Skipped messages are gone for
                // good, so a test must ask for the types in the order in which they arrive.
                while (!queue.isEmpty()) {
                    const QSharedPointer<NetworkMessage> message = queue.takeFirst();
                    if (message && message->type() == type)
                        return message;
                }
                queue = client.read(1);
                // A read that gives nothing ends the search with a null pointer, which the QVERIFY
                // around the call then reports.
                if (queue.isEmpty())
                    return QSharedPointer<NetworkMessage>();
            }
        };
        // The same list is sent first by the member and then by the administrator, so that the
        // sender is what decides whether Dave is created.
        const QList<UserToImport> users = {UserToImport(QStringLiteral("Dave"), QStringLiteral("pw"),
                                                        UserStatus::Active, false, UserProperties(),
                                                        FlatSet<qint64>({10}), {})};

        // The type has no error response of its own: the denial comes as a server error event.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^\"Permission denied, operation 'ImportUsersRequest'"));
        member->socket->write(frameOf(ImportUsersRequest(71, users)));
        QVERIFY(nextOf(*member, NetworkMessageType::ServerErrorEvent));
        QVERIFY(engine()->userEngine()->findUserByUserName(QStringLiteral("Dave")).isNull());

        QSignalSpy imported(m_fixture->server(), &KorvelServer::usersImported);
        admin->socket->write(frameOf(ImportUsersRequest(72, users)));
        // Sent to the admin's connection before the answer.
        QVERIFY(nextOf(*admin, NetworkMessageType::DataSyncRequiredEvent));
        // This also proves the order of the two messages: had the answer come first, the search
        // for the sync event would have dropped it, and nothing would be found here.
        const auto answer = nextOf(*admin, NetworkMessageType::ImportUsersResponse);
        QVERIFY(answer);
        QCOMPARE(static_cast<const Response&>(*answer).requestId(), 72);
        QCOMPARE(errorOf(static_cast<const Response*>(answer.get())), kNoError);
        const User dave = engine()->userEngine()->findUserByUserName(QStringLiteral("Dave"));
        QVERIFY(!dave.isNull());
        QVERIFY(!membership(dave.userId(), 10).isNull());
        QCOMPARE(imported.size(), 1);

        admin->socket->write(frameOf(ForceUserToChangeItsPasswordRequest(73, dave.userId())));
        const auto forced = nextOf(*admin, NetworkMessageType::ForceUserToChangeItsPasswordResponse);
        QVERIFY(forced);
        const QString password =
            static_cast<const ForceUserToChangeItsPasswordResponse&>(*forced).newTemporaryPassword();
        // The password in the answer is checked against the hash now stored for Dave, which shows
        // that the change was written and not merely announced.
        QVERIFY(PasswordHash::verify(password, user(dave.userId()).passwordHash()));
    }

    // ---- History and broadcast

    void clearHistoryAnswersBeforeItDeletes()
    {
        // The range runs from 0 to one second after the present, so the message, stored with times
        // of 1, lies inside it.
        const auto response =
            run(ClearChatHistoryRequest(3, 10, -1, TimeRange(0, QDateTime::currentMSecsSinceEpoch() + 1000)));
        QCOMPARE(errorOf(response.get()), kNoError);
        // The handler has answered and is gone by now, yet the message is still there: the
        // deletion runs on a later turn of the event loop.
        QVERIFY(!message().isNull());
        // Keeps the event loop turning until the message has disappeared, for at most a minute.
        QTRY_VERIFY_WITH_TIMEOUT(message().isNull(), 60000);
    }

    void clearHistoryRefusesANullRange()
    {
        QTest::ignoreMessage(QtCriticalMsg, "No source of truth");
        // A default-built range stands for no range at all. It is refused and not read as the
        // whole history, which would delete everything in the room.
        const auto response = run(ClearChatHistoryRequest(3, 10, -1, TimeRange()));
        QCOMPARE(errorOf(response.get()), QStringLiteral("Invalid time range"));
        // Longer than the deletion's delay: nothing was armed.
        QTest::qWait(300);
        QVERIFY(!message().isNull());
        QVERIFY(m_fixture->takeEventTypes().isEmpty());
    }

    void broadcastIsNotSupported()
    {
        const auto response =
            run(BroadcastTextMessageRequest(2, TextMessageBroadcastRecipients(), TextMessageType::Regular,
                                            TextMarkupType::TextPlain, QStringLiteral("hi"), {}));
        QVERIFY(response);
        // The refusal comes in the request's own response type, unlike the denied import in
        // throughTheProcessor, which is answered by a server error event.
        QCOMPARE(response->type(), NetworkMessageType::BroadcastTextMessageResponse);
        QCOMPARE(errorOf(response.get()), QStringLiteral("BroadcastTextMessageRequest is not supported"));
    }

    // ---- Message properties

    void propertyStamps_data()
    {
        // The second column tells the two stamps apart: five of the changes also count as the
        // requester having read the message, while a reaction moves the last-modified time alone.
        QTest::addColumn<int>("which");
        QTest::addColumn<bool>("marksRead");
        QTest::newRow("priority") << 0 << true;
        QTest::newRow("issue type") << 1 << true;
        QTest::newRow("issue status") << 2 << true;
        QTest::newRow("meeting time") << 3 << true;
        QTest::newRow("type") << 4 << true;
        QTest::newRow("reaction") << 5 << false;
    }
    void propertyStamps()
    {
        QFETCH(int, which);
        QFETCH(bool, marksRead);
        // The message id is a parameter, so the same change can be sent to the fixture's message
        // and then to the unknown id 777.
        const auto request = [which](qint64 id) -> std::unique_ptr<Request> {
            switch (which) {
            case 0:
                return std::make_unique<SetTextMessagePriorityRequest>(1, id, TextMessagePriority::High);
            case 1:
                return std::make_unique<SetIssueTypeRequest>(1, id, IssueType::Bug);
            case 2:
                return std::make_unique<SetIssueStatusRequest>(1, id, IssueStatus::Done);
            case 3:
                return std::make_unique<SetMeetingDateTimeDurationRequest>(1, id, DateTimeDuration(100, 200));
            case 4:
                return std::make_unique<SetTextMessageTypeRequest>(1, id, TextMessageType::Regular);
            default:
                return std::make_unique<SetTextMessageUserReactionRequest>(1, id, QStringLiteral("👍"));
            }
        };
        // A lower bound for the new last-modified time. The check allows equality, since the
        // request may finish within the same millisecond.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        // User 3 is the requester because init gave him no read time, so an entry for him can come
        // from this request alone.
        QCOMPARE(errorOf(run(*request(m_messageId), 3).get()), kNoError);
        const TextMessage changed = message();
        QVERIFY(changed.lastModifiedUtcMillis() >= before);
        const auto& read = changed.properties().textMessageReadTimestamps();
        QCOMPARE(read.contains(3), marksRead);
        // Read time and last-modified time must be the same number, not just close, as one act of
        // marking the message as read sets them both.
        if (marksRead)
            QCOMPARE(read.readUtcMillis(3), changed.lastModifiedUtcMillis());
        switch (which) {
        case 0:
            QCOMPARE(changed.properties().priority(), TextMessagePriority::High);
            break;
        case 1:
            QCOMPARE(changed.properties().issueType(), IssueType::Bug);
            break;
        case 2:
            QCOMPARE(changed.properties().issueStatus(), IssueStatus::Done);
            break;
        case 3:
            QCOMPARE(changed.properties().dateTimeDuration(), DateTimeDuration(100, 200));
            break;
        case 4:
            // Back to regular keeps the issue and meeting properties.
            QCOMPARE(changed.textMessageType(), TextMessageType::Regular);
            QCOMPARE(changed.properties().issueAssignees(), FlatSet<qint64>({2, 3}));
            QCOMPARE(changed.properties().dateTimeDuration(), DateTimeDuration(5, 6));
            break;
        default:
            QVERIFY(!changed.properties().textMessageUserReactions().isEmpty());
            break;
        }

        // Not found: the reaction's text alone ends with a full stop.
        const QString expected = which == 5 ? QStringLiteral("TextMessage not found by textMessageId=777.")
                                            : QStringLiteral("TextMessage not found by textMessageId=777");
        QCOMPARE(errorOf(run(*request(777), 3).get()), expected);
    }

    void typeFollowUps()
    {
        // The message is an issue already, but the follow-up runs all the same: the assignees 2
        // and 3 from init are replaced by the requester, user 1.
        QCOMPARE(errorOf(run(SetTextMessageTypeRequest(1, m_messageId, TextMessageType::Issue), 1).get()), kNoError);
        QCOMPARE(message().textMessageType(), TextMessageType::Issue);
        QCOMPARE(message().properties().issueAssignees(), FlatSet<qint64>({1}));

        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        QCOMPARE(errorOf(run(SetTextMessageTypeRequest(2, m_messageId, TextMessageType::Meeting), 1).get()), kNoError);
        const DateTimeDuration meeting = message().properties().dateTimeDuration();
        QCOMPARE(message().textMessageType(), TextMessageType::Meeting);
        // The start of the meeting is taken from the clock during the request, so it must lie
        // between the reading before the call and one made now.
        QVERIFY(meeting.dateTimeUtcMillis() >= before);
        QVERIFY(meeting.dateTimeUtcMillis() <= QDateTime::currentMSecsSinceEpoch());
        // A new meeting lasts 1800000 milliseconds, which is 30 minutes; the duration set in init
        // is not kept.
        QCOMPARE(meeting.durationMillis(), qint64(1800000));
    }

    // The user's current text takes the reaction back; the message is rewritten either way.
    void sameReactionTwiceTakesItBack()
    {
        QCOMPARE(errorOf(run(SetTextMessageUserReactionRequest(1, m_messageId, QStringLiteral("x")), 2).get()),
                 kNoError);
        const TextMessageUserReactions first = message().properties().textMessageUserReactions();
        // One group for the text "x" with one entry in it, that of user 2.
        QCOMPARE(first.groups().size(), 1);
        QCOMPARE(first.groups().first().size(), 1);
        // Emptied between the two requests, so that the count at the end covers the second one
        // alone.
        m_fixture->takeEventTypes();
        QCOMPARE(errorOf(run(SetTextMessageUserReactionRequest(2, m_messageId, QStringLiteral("x")), 2).get()),
                 kNoError);
        QVERIFY(message().properties().textMessageUserReactions().isEmpty());
        // Taking the reaction back is one update as well, so other clients learn of it just as
        // they learn of a new reaction.
        QCOMPARE(m_fixture->takeEventTypes().size(), 1);
    }

    // Numbers outside their tables: refused, nothing written.
    void outOfTableEnumerations_data()
    {
        // The first column is the number of the request's message type, the second the value put
        // into the request in place of a valid enumeration value.
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("number");
        QTest::newRow("priority 9") << int(NetworkMessageType::SetTextMessagePriorityRequest) << 9;
        QTest::newRow("issue type 0") << int(NetworkMessageType::SetIssueTypeRequest) << 0;
        QTest::newRow("issue status 6") << int(NetworkMessageType::SetIssueStatusRequest) << 6;
        QTest::newRow("message type 3") << int(NetworkMessageType::SetTextMessageTypeRequest) << 3;
        QTest::newRow("attachment state 3") << int(NetworkMessageType::UpdateAttachmentStateRequest) << 3;
    }
    void outOfTableEnumerations()
    {
        QFETCH(int, type);
        QFETCH(int, number);
        // Created in each row, although one row alone addresses it, so that the check on its state
        // further down can run without a case distinction.
        const qint64 attachmentId = addAttachment(AttachmentState::Initial);
        // The request is built from a raw argument list, which can hold a number that has no
        // enumerator. The order is request id, id of the message or attachment, then the number.
        ArgList args;
        args.append(qint32(6));
        args.append(type == int(NetworkMessageType::UpdateAttachmentStateRequest) ? attachmentId : m_messageId);
        // The message type is passed as a 16-bit argument and the other enumerations as 8-bit
        // ones.
        if (type == int(NetworkMessageType::SetTextMessageTypeRequest))
            args.append(qint16(number));
        else
            args.append(qint8(number));
        std::unique_ptr<Request> request;
        {
            LogCapture log; // the enumeration's own "Unexpected value" line
            switch (type) {
            case NetworkMessageType::SetTextMessagePriorityRequest:
                request =
                    std::make_unique<SetTextMessagePriorityRequest>(SetTextMessagePriorityRequest::fromArgs(args));
                break;
            case NetworkMessageType::SetIssueTypeRequest:
                request = std::make_unique<SetIssueTypeRequest>(SetIssueTypeRequest::fromArgs(args));
                break;
            case NetworkMessageType::SetIssueStatusRequest:
                request = std::make_unique<SetIssueStatusRequest>(SetIssueStatusRequest::fromArgs(args));
                break;
            case NetworkMessageType::SetTextMessageTypeRequest:
                request = std::make_unique<SetTextMessageTypeRequest>(SetTextMessageTypeRequest::fromArgs(args));
                break;
            default:
                request = std::make_unique<UpdateAttachmentStateRequest>(UpdateAttachmentStateRequest::fromArgs(args));
            }
        }
        const TextMessage before = message();
        m_fixture->takeEventTypes();
        const auto response = run(*request, 1);
        QVERIFY(response);
        QCOMPARE(response->requestId(), 6);
        // Compared by code with an error made on the spot, since the text differs from one
        // enumeration to the next and its beginning is the common part.
        QCOMPARE(response->error().errorCode(), ResponseError::commonError(QString()).errorCode());
        QVERIFY(errorOf(response.get()).startsWith(QStringLiteral("Unknown enumeration value in ")));
        // Compares the whole message, so a refused number may not even move the last-modified time
        // or add a read time for the requester.
        QCOMPARE(message(), before);
        QCOMPARE(attachment(attachmentId).attachmentState(), AttachmentState::Initial);
        QVERIFY(m_fixture->takeEventTypes().isEmpty());
    }

    // ---- Permissions

    void basicPermissionLayers()
    {
        const auto global = run(BasicGlobalPermissionsRequest(1));
        QCOMPARE(static_cast<const BasicGlobalPermissionsResponse&>(*global).basicGlobalPermissions(),
                 engine()->serverPropertyEngine()->basicGlobalPermissions());
        // The comparison above would also hold if both sides were wrong in the same way, so one
        // permission is checked against the default it must have on a new server.
        QCOMPARE(
            static_cast<const BasicGlobalPermissionsResponse&>(*global).basicGlobalPermissions().canCreatePublicRoom(),
            PermissionState::Granted);
        const auto publicRooms = run(BasicPublicRoomPermissionsRequest(2));
        QCOMPARE(static_cast<const BasicPublicRoomPermissionsResponse&>(*publicRooms)
                     .basicPublicRoomPermissions()
                     .canSendTextMessagesInMainThread(),
                 PermissionState::Granted);
        const auto privateRooms = run(BasicPrivateRoomPermissionsRequest(3));
        QCOMPARE(static_cast<const BasicPrivateRoomPermissionsResponse&>(*privateRooms)
                     .basicPrivateRoomPermissions()
                     .canSendTextMessagesInMainThread(),
                 PermissionState::Granted);

        // Starts from the stored permissions and changes a single one, so the equality after the
        // request also covers the entries that were meant to stay.
        GlobalPermissions denied = engine()->serverPropertyEngine()->basicGlobalPermissions();
        denied.setCanCreatePublicRoom(PermissionState::Denied);
        QCOMPARE(errorOf(run(SetBasicGlobalPermissionsRequest(4, denied)).get()), kNoError);
        QCOMPARE(engine()->serverPropertyEngine()->basicGlobalPermissions(), denied);
        RoomPermissions rooms = engine()->serverPropertyEngine()->basicPublicRoomPermissions();
        rooms.setCanSendTextMessagesInMainThread(PermissionState::Denied);
        QCOMPARE(errorOf(run(SetBasicPublicRoomPermissionsRequest(5, rooms)).get()), kNoError);
        QCOMPARE(engine()->serverPropertyEngine()->basicPublicRoomPermissions(), rooms);
        // The private layer held Granted up to here, so finding Denied in it afterwards shows that
        // the request wrote this layer and not the public one again.
        QCOMPARE(errorOf(run(SetBasicPrivateRoomPermissionsRequest(6, rooms)).get()), kNoError);
        QCOMPARE(engine()->serverPropertyEngine()->basicPrivateRoomPermissions(), rooms);
    }

    void personalAndSpecificPermissions()
    {
        GlobalPermissions personal;
        personal.setCanChangePassword(PermissionState::Denied);
        User before = user(2);
        UserProperties properties = before.properties();
        // A property that has nothing to do with permissions is set beforehand, to show that the
        // request replaces the personal permissions and leaves the user's other properties alone.
        properties.setIsUserForcedToChangeItsPassword(true);
        before.setProperties(properties);
        engine()->userEngine()->updateUser(before);
        QCOMPARE(errorOf(run(SetPersonalGlobalPermissionsRequest(1, 2, personal)).get()), kNoError);
        const User after = user(2);
        QCOMPARE(after.properties().personalGlobalPermissions(), personal);
        QVERIFY(after.properties().isUserForcedToChangeItsPassword());
        QCOMPARE(after.passwordHash(), before.passwordHash());
        QCOMPARE(after.isAdmin(), before.isAdmin());
        QCOMPARE(errorOf(run(SetPersonalGlobalPermissionsRequest(1, 99, personal)).get()),
                 QStringLiteral("User not found by userId=99."));

        RoomPermissions roomPermissions;
        roomPermissions.setCanSendTextMessagesInMainThread(PermissionState::Denied);
        QCOMPARE(errorOf(run(SetPersonalRoomPermissionsRequest(2, 2, 10, roomPermissions)).get()), kNoError);
        QCOMPARE(membership(2, 10).properties().personalRoomPermissions(), roomPermissions);
        // User 3 is not a member of room 10. The request is refused, and it must not create the
        // missing membership in order to have a place for the permissions.
        QCOMPARE(errorOf(run(SetPersonalRoomPermissionsRequest(2, 3, 10, roomPermissions)).get()),
                 QStringLiteral("UserToRoomRelation not found by userId=3 and roomId=10."));
        QVERIFY(membership(3, 10).isNull());

        // Kept for comparison: name, type and the self-remove switch have to survive the request,
        // while the last-modified time has to change.
        const Room roomBefore = room(10);
        QCOMPARE(errorOf(run(SetSpecificRoomPermissionsRequest(3, 10, roomPermissions)).get()), kNoError);
        const Room roomAfter = room(10);
        QCOMPARE(roomAfter.properties().specificRoomPermissions(), roomPermissions);
        QCOMPARE(roomAfter.roomName(), roomBefore.roomName());
        QCOMPARE(roomAfter.roomType(), roomBefore.roomType());
        QCOMPARE(roomAfter.properties().canUserSelfRemoveFromThisRoom(),
                 roomBefore.properties().canUserSelfRemoveFromThisRoom());
        QVERIFY(roomAfter.lastModifiedUtcMillis() != roomBefore.lastModifiedUtcMillis());
        QCOMPARE(errorOf(run(SetSpecificRoomPermissionsRequest(3, 42, roomPermissions)).get()),
                 QStringLiteral("Room not found by roomId=42."));
    }

    void forcedPasswordChange()
    {
        // Exactly 32 characters from 0 to 9 and A to F; the anchors rule out longer texts, and
        // lower-case letters do not match.
        const QRegularExpression form(QStringLiteral("^[0-9A-F]{32}$"));
        const auto first = run(ForceUserToChangeItsPasswordRequest(1, 2));
        QCOMPARE(errorOf(first.get()), kNoError);
        const QString firstPassword =
            static_cast<const ForceUserToChangeItsPasswordResponse&>(*first).newTemporaryPassword();
        QVERIFY2(form.match(firstPassword).hasMatch(), qPrintable(firstPassword));
        // A second request for the same user makes a new password and ends the first one, so just
        // the latest answer holds a password that verifies.
        const auto second = run(ForceUserToChangeItsPasswordRequest(2, 2));
        const auto& answer = static_cast<const ForceUserToChangeItsPasswordResponse&>(*second);
        QCOMPARE(answer.userId(), qint64(2));
        QVERIFY(form.match(answer.newTemporaryPassword()).hasMatch());
        QVERIFY(answer.newTemporaryPassword() != firstPassword);
        QVERIFY(PasswordHash::verify(answer.newTemporaryPassword(), user(2).passwordHash()));
        QVERIFY(!PasswordHash::verify(firstPassword, user(2).passwordHash()));
        QVERIFY(user(2).properties().isUserForcedToChangeItsPassword());

        const auto unknown = run(ForceUserToChangeItsPasswordRequest(3, 99));
        QCOMPARE(errorOf(unknown.get()), QStringLiteral("User not found by userId=99."));
        // The answer repeats the id that was asked for even when no such user exists, so a client
        // can match the error to its request.
        QCOMPARE(static_cast<const ForceUserToChangeItsPasswordResponse&>(*unknown).userId(), qint64(99));
    }

    void forcedPasswordRefusedWithDirectory()
    {
        DirectoryServerOptions options = engine()->serverPropertyEngine()->directoryServerOptions();
        // The options are replaced as a whole, so the values this test does not care about are
        // copied from the current ones.
        engine()->serverPropertyEngine()->setDirectoryServerOptions(DirectoryServerOptions(
            true, HostPort(QStringLiteral("127.0.0.1"), 389), false, options.adminDn(), options.adminPassword(),
            options.baseDnForUserAuth(), options.attrNameForUserAuth(), options.isUserSyncEnabled(),
            options.userSyncIntervalInMillis(), options.fieldMapping()));
        // Remembered to show after the loop that the refused request did not touch the stored
        // password.
        const QString hash = user(3).passwordHash();
        // User 3 exists and 99 does not, yet both get the same error, so the directory setting
        // decides before a missing user is reported.
        for (qint64 userId : {3, 99}) {
            const auto response = run(ForceUserToChangeItsPasswordRequest(1, userId));
            const auto& answer = static_cast<const ForceUserToChangeItsPasswordResponse&>(*response);
            QCOMPARE(errorOf(response.get()),
                     QStringLiteral("User password reset is not available when using Directory Server"));
            QCOMPARE(answer.userId(), userId);
            QVERIFY(answer.newTemporaryPassword().isEmpty());
        }
        QCOMPARE(user(3).passwordHash(), hash);
        QVERIFY(!user(3).properties().isUserForcedToChangeItsPassword());
    }

    // ---- Attachments

    void attachmentFileInfo()
    {
        QTest::ignoreMessage(QtCriticalMsg, "Attachment not fount by attachmentId= 555");
        // An unknown attachment is no error for this request: the answer says that there is no
        // file, and the log line is the sign that the record is missing too.
        auto response = run(AttachmentFileInfoRequest(1, 555));
        // Looks at the response variable on each call, as it is assigned again for every request
        // of this test.
        const auto info = [&response] { return static_cast<const AttachmentFileInfoResponse*>(response.get()); };
        QCOMPARE(errorOf(response.get()), kNoError);
        QCOMPARE(info()->attachmentId(), qint64(555));
        QVERIFY(!info()->isFileExistOnServer());

        const qint64 id = addAttachment(AttachmentState::UploadFromClientToServerInProgress, "c", 100);
        // The attachment has a record but no stored bytes yet, which is answered as no file and a
        // part size of 0.
        response = run(AttachmentFileInfoRequest(2, id));
        QVERIFY(!info()->isFileExistOnServer());
        QCOMPARE(info()->uploadedPartSize(), qint64(0));
        AttachmentFileStorage* store = AttachmentFileStorage::instance(m_fixture->server());
        QCOMPARE(store->appendAttachmentChunk(id, 0, QByteArray(30, 'a'), 100), AppendAttachmentChunkError::Ok);
        // The second chunk starts at offset 30, where the first one ended. With 30 and 12 bytes
        // stored, the next answer must give 42, and a partial file of the announced 100 bytes
        // already counts as existing.
        QCOMPARE(store->appendAttachmentChunk(id, 30, QByteArray(12, 'b'), 100), AppendAttachmentChunkError::Ok);
        response = run(AttachmentFileInfoRequest(3, id));
        QVERIFY(info()->isFileExistOnServer());
        QCOMPARE(info()->uploadedPartSize(), qint64(42));
    }

    void attachmentChecksum()
    {
        const qint64 id = addAttachment(AttachmentState::Initial);
        // Setting the checksum has a second effect: the attachment leaves its initial state and
        // counts as being uploaded.
        QCOMPARE(errorOf(run(SetAttachmentFileChecksumRequest(1, id, "first")).get()), kNoError);
        QCOMPARE(attachment(id).fileChecksum(), QByteArray("first"));
        QCOMPARE(attachment(id).attachmentState(), AttachmentState::UploadFromClientToServerInProgress);
        // A checksum can be set once. The second value is refused and the first one stays, so an
        // upload cannot change what it is compared with midway.
        QCOMPARE(errorOf(run(SetAttachmentFileChecksumRequest(2, id, "second")).get()),
                 QStringLiteral("Attachment already has checksum"));
        QCOMPARE(attachment(id).fileChecksum(), QByteArray("first"));
        QCOMPARE(errorOf(run(SetAttachmentFileChecksumRequest(3, 555, "x")).get()),
                 QStringLiteral("Attachment not found by attachmentId."));
    }

    void attachmentStates_data()
    {
        QTest::addColumn<AttachmentState>("from");
        QTest::addColumn<AttachmentState>("to");
        QTest::addColumn<QString>("error");
        // Each row is named after the numbers of the two states, the present one first. A row
        // without an error text is a change that a client may make.
        const QString serverOnly = QStringLiteral("This AttachmentState is set by the server only");
        const QString final = QStringLiteral("AttachmentState is in it's final state.");
        // Each value is wrapped in AttachmentState because QtTest demands that the type streamed
        // into a row matches the type of its column.
        QTest::newRow("1 to 8") << AttachmentState(AttachmentState::Initial)
                                << AttachmentState(AttachmentState::UploadFromClientToServerInProgress) << QString();
        QTest::newRow("8 to 9") << AttachmentState(AttachmentState::UploadFromClientToServerInProgress)
                                << AttachmentState(AttachmentState::UploadFromClientToServerFailed) << QString();
        QTest::newRow("9 to 5") << AttachmentState(AttachmentState::UploadFromClientToServerFailed)
                                << AttachmentState(AttachmentState::ChecksumCalculationOnClientSideInProgress)
                                << QString();
        QTest::newRow("13 to 7") << AttachmentState(AttachmentState::ChecksumVerificationOnServerSideMismatch)
                                 << AttachmentState(AttachmentState::ChecksumCalculationOnClientSideFailed)
                                 << QString();
        // This row and the next three ask for the states 15, 12, 13 and 14, which are reserved for
        // the server whatever state the attachment is in at the time.
        QTest::newRow("9 to 15") << AttachmentState(AttachmentState::UploadFromClientToServerFailed)
                                 << AttachmentState(AttachmentState::ReadyForDownloadFromServerToClient) << serverOnly;
        QTest::newRow("8 to 12") << AttachmentState(AttachmentState::UploadFromClientToServerInProgress)
                                 << AttachmentState(AttachmentState::ChecksumVerificationOnServerSideInProgress)
                                 << serverOnly;
        QTest::newRow("8 to 13") << AttachmentState(AttachmentState::UploadFromClientToServerInProgress)
                                 << AttachmentState(AttachmentState::ChecksumVerificationOnServerSideMismatch)
                                 << serverOnly;
        QTest::newRow("8 to 14") << AttachmentState(AttachmentState::UploadFromClientToServerInProgress)
                                 << AttachmentState(AttachmentState::ChecksumVerificationOnServerSideFailed)
                                 << serverOnly;
        // Here the state being left decides, not the one asked for: an attachment that is ready
        // for download does not go back, hence the different error text.
        QTest::newRow("15 to 1") << AttachmentState(AttachmentState::ReadyForDownloadFromServerToClient)
                                 << AttachmentState(AttachmentState::Initial) << final;
    }
    void attachmentStates()
    {
        QFETCH(AttachmentState, from);
        QFETCH(AttachmentState, to);
        QFETCH(QString, error);
        const qint64 id = addAttachment(from);
        QCOMPARE(errorOf(run(UpdateAttachmentStateRequest(1, id, to)).get()), error);
        // After a refusal the attachment must still be in the state it was created with.
        QCOMPARE(attachment(id).attachmentState(), error.isEmpty() ? to : from);
        // addAttachment stores a last-modified time of 1, so a larger value shows that the
        // accepted change was stamped.
        if (error.isEmpty())
            QVERIFY(attachment(id).lastModifiedUtcMillis() > 1);
    }

    void attachmentStateOfUnknownAttachment()
    {
        // The lookup fails before the state matters, and the text is the one that the checksum
        // request gives for an unknown attachment.
        QCOMPARE(errorOf(run(UpdateAttachmentStateRequest(1, 555, AttachmentState::Initial)).get()),
                 QStringLiteral("Attachment not found by attachmentId."));
    }
};

// The moc file is included below because the class with Q_OBJECT is defined in this source file
// and not in a header; without it the meta-object code would be missing at link time.
KORVEL_TEST_CLASS(tst_AdminHandlers)
#include "tst_adminhandlers.moc"
