// The handlers of session state, session administration, users and plain synchronisation, made by
// the session factory and run against a real server and engine on a temporary SQLite file.

#include <test_support/TestMain.h>

#include "ServerFixture.h"

#include <network_message_processor/RequestHandler.h>
#include <network_message_processor/impl/createSessionRequestHandler.h>

#include <korvel_server_core/sessions/PresenceStatusManager.h>
#include <korvel_server_core/sessions/UserSession.h>
#include <korvel_server_core/sessions/UserSessionPool.h>

#include <client_server_protocol/src/SessionCallMessages.h>
#include <client_server_protocol/src/SyncMessages.h>
#include <client_server_protocol/src/TextMessageMessages.h>
#include <client_server_protocol/src/UserRoomMessages.h>
#include <engine/AttachmentEngine.h>
#include <engine/Engine.h>
#include <engine/TextMessageEngine.h>
#include <engine/ServerPropertyEngine.h>
#include <engine/UserEngine.h>
#include <engine/UserPictureEngine.h>
#include <engine/UserToRoomRelationEngine.h>
#include <persistent_data_entities/Attachment.h>
#include <persistent_data_entities/GlobalPermissions.h>
#include <persistent_data_entities/TextMessage.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserPicture.h>

#include <QDateTime>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace client_server_protocol;

namespace
{
// What a read time of 0 is expected to be stored as. A time 5 above it is expected unchanged.
constexpr qint64 EarliestReadUtcMillis = 1658610000000;
}

// Each test drives handlers through run() against a fixture that init() builds anew. Users 1 and 2
// share room 10, user 3 is alone in room 11, and user 4 is an administrator without a room. The
// visibility tests rest on this layout, so a change to it shifts their expected values. Test data
// goes straight into the engines; the requests under test go through the session factory.
class tst_SessionHandlers : public QObject
{
    Q_OBJECT

private:
    // Owns the server and engine of the current test. Sessions are kept as plain pointers in the
    // tests and must not be used once this is reset.
    std::unique_ptr<ServerFixture> m_f;

    // Runs the factory's handler of the request for the session's user; its one response.
    std::unique_ptr<Response> run(const Request& request, UserSession* session)
    {
        return run(request, session->userId(), session->userSessionId());
    }

    // Takes bare ids, so a test can also name a session that does not exist. Returns null without
    // a handler, without an answer within 30 seconds, or with more than one response, so a QVERIFY
    // on the result covers these cases.
    std::unique_ptr<Response> run(const Request& request, qint64 userId, const QByteArray& userSessionId)
    {
        RequestHandler* handler = network_message_processor_impl::createSessionRequestHandler(
            request, userId, userSessionId, m_f->server(), QByteArray());
        if (!handler) {
            qWarning() << "no handler for" << request.type().name();
            return nullptr;
        }
        // Connected before start(), because a handler may answer inside that call and the signal
        // would be lost.
        QSignalSpy responses(handler, &RequestHandler::responseCreated);
        handler->start();
        // The pooled ones answer from the thread pool, through the event loop.
        if (responses.isEmpty())
            responses.wait(30000);
        // More than one response is as wrong as none.
        if (responses.size() != 1)
            return nullptr;
        // The signal carries a raw pointer; from here on the caller owns the response.
        return std::unique_ptr<Response>(responses.first().first().value<Response*>());
    }

    // Writes through the engine, past the handlers, and returns the new id. The text is the same
    // in each message, so tests tell messages apart by id.
    qint64 createMessage(qint64 userId, qint64 roomId)
    {
        return m_f->engine()->textMessageEngine()->createTextMessage(userId, roomId, 0, TextMessageType::Regular,
                                                                     TextMarkupType::TextPlain, QStringLiteral("m"),
                                                                     TextMessageProperties());
    }

    // Gives -1 where the user has no read time for the message.
    qint64 readTimeOf(qint64 messageId, qint64 userId)
    {
        return m_f->engine()->textMessageEngine()->findTextMessageByTextMessageId(messageId)
            .properties()
            .textMessageReadTimestamps()
            .readUtcMillis(userId);
    }

private Q_SLOTS:
    void init()
    {
        m_f = std::make_unique<ServerFixture>();
        QVERIFY(m_f->isValid());
        // The second argument makes user 4 the administrator.
        for (qint64 userId : {1, 2, 3, 4})
            m_f->addUser(userId, userId == 4);
        m_f->addRoom(10, {1, 2});
        m_f->addRoom(11, {3});
    }

    void cleanup()
    {
        m_f.reset();
    }

    // The negative values stand for outcomes, which is possible because the stored times expected
    // here are positive.
    void readTimestamps_data()
    {
        QTest::addColumn<QList<qint64>>("times");
        QTest::addColumn<qint64>("expected"); // -1: now; -2: nothing stored
        QTest::newRow("no times: now") << QList<qint64>{} << qint64(-1);
        // One day ahead: 24 * 60 * 60 * 1000 ms. A client whose clock runs fast must not store a
        // read time in the future.
        QTest::newRow("a future time: now") << QList<qint64>{QDateTime::currentMSecsSinceEpoch() + 86400000} << qint64(-1);
        QTest::newRow("0: the earliest read time") << QList<qint64>{0} << EarliestReadUtcMillis;
        QTest::newRow("a time in range as given") << QList<qint64>{EarliestReadUtcMillis + 5} << EarliestReadUtcMillis + 5;
        QTest::newRow("two times for three ids: nothing") << QList<qint64>{EarliestReadUtcMillis, EarliestReadUtcMillis}
                                                          << qint64(-2);
    }

    // User 2 marks messages of user 1 as read, and the stored value is then read back from the
    // engine.
    void readTimestamps()
    {
        QFETCH(QList<qint64>, times);
        QFETCH(qint64, expected);
        const qint64 first = createMessage(1, 10);
        const qint64 second = createMessage(1, 10);
        const qint64 third = createMessage(1, 10);
        // Two times come with three ids; otherwise one id per time, or one id without.
        const QList<qint64> ids = times.size() == 2 ? QList<qint64>{first, second, third} : QList<qint64>{first};
        UserSession* session = m_f->createSession(2, ClientType::Windows);
        // Lower bound for the "now" rows, taken before the request runs.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const auto response = run(SetTextMessagesReadTimestampsRequest(5, ids, times), session);
        QVERIFY(response);
        QCOMPARE(response->type(), NetworkMessageType(NetworkMessageType::SetTextMessagesReadTimestampsResponse));
        // Holds for the row with mismatched counts too: the request is answered as a success and
        // stores nothing.
        QCOMPARE(response->error(), ResponseError());
        const qint64 stored = readTimeOf(first, 2);
        // Two times for three ids can't be paired up, so the whole request is dropped. The first
        // id is looked at as well as the last, as it would show a partial write.
        if (expected == -2) {
            QCOMPARE(stored, qint64(-1));
            QCOMPARE(readTimeOf(third, 2), qint64(-1));
        } else if (expected == -1) {
            // The server picks the time itself, so it can just be bracketed between the moments
            // before and after the request.
            QVERIFY(stored >= before && stored <= QDateTime::currentMSecsSinceEpoch());
        } else {
            QCOMPARE(stored, expected);
        }
    }

    // Two sessions of one user show what belongs to a session and what to the user: settings and
    // the idle state stay with the sender, the presence status is shared.
    void sessionStateGoesToTheRequestingSession()
    {
        UserSession* session = m_f->createSession(1, ClientType::Windows);
        UserSession* other = m_f->createSession(1, ClientType::Web);
        // Set up before the first request, since it has to count the changes of both.
        QSignalSpy settingsChanged(m_f->sessions(), &UserSessionPool::userSessionClientSettingsChanged);
        const UserSessionSettings settings(true, false, true);
        QCOMPARE(run(SetUserSessionSettingsRequest(1, settings), session)->error(), ResponseError());
        // The same settings again succeed but are no change, so the signal count below stays at 1.
        QCOMPARE(run(SetUserSessionSettingsRequest(2, settings), session)->error(), ResponseError());
        QCOMPARE(settingsChanged.size(), 1);
        QCOMPARE(session->userSessionSettings(), settings);
        QVERIFY(other->userSessionSettings().isNull());

        QCOMPARE(run(SetIdleStateRequest(3, true), session)->error(), ResponseError());
        QVERIFY(session->isIdle());
        QVERIFY(!other->isIdle());

        // The chosen status is the user's, whichever session sends it.
        QCOMPARE(run(SetPresenceStatusRequest(4, PresenceStatus::BusyWorking), other)->error(), ResponseError());
        // Lets the event loop run before the final status is read.
        QTest::qWait(20);
        QCOMPARE(m_f->server()->presenceStatusManager()->finalPresenceStatus(1), PresenceStatus(PresenceStatus::BusyWorking));

        // A session that ended before its handler: a success that changes nothing.
        const auto gone = run(SetIdleStateRequest(6, true), 2, QByteArray(32, 'z'));
        // User 2 has no session in this test. The factory still makes a handler, and the missing
        // session is found when it runs.
        QVERIFY(gone);
        QCOMPARE(gone->error(), ResponseError());
    }

    // A status number outside the table must be refused as the client's error and leave the user's
    // status alone.
    void unknownPresenceNumberChangesNothing()
    {
        UserSession* session = m_f->createSession(1, ClientType::Windows);
        // Lets the status of the new session settle first, so that the comparison at the end
        // starts from a known state.
        QTest::qWait(20);
        // Builds the request the way it arrives from a client, as the typed constructor would not
        // take an unknown number. The widths matter: qint32 for the request id, qint8 for the
        // status.
        ArgList args;
        args.append(qint32(7));
        args.append(qint8(4)); // a number without a status
        // Must stand before fromArgs(), which logs the message. It is also a requirement: Qt Test
        // fails the function if no critical message comes.
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral(".")));
        const SetPresenceStatusRequest request = SetPresenceStatusRequest::fromArgs(args);
        // Parsing does not fail on the number but marks the request; the refusal comes later, as a
        // response.
        QVERIFY(request.hasOutOfTableEnumeration());
        const auto* parsed = &request;
        const auto response = run(*parsed, session);
        QVERIFY(response);
        QCOMPARE(response->error().errorCode(), ResponseErrorCode(ResponseErrorCode::ClientError));
        QTest::qWait(20);
        // Still the status of a user with a session who has chosen nothing.
        QCOMPARE(m_f->server()->presenceStatusManager()->finalPresenceStatus(1), PresenceStatus(PresenceStatus::Away));
    }

    // The target session belongs to user 1 in each row; the requester varies.
    void deleteUserSession_data()
    {
        QTest::addColumn<qint64>("requester");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("own session on another device") << qint64(1) << true;
        QTest::newRow("another user's session") << qint64(2) << false;
        QTest::newRow("administrator") << qint64(4) << true;
    }

    void deleteUserSession()
    {
        QFETCH(qint64, requester);
        QFETCH(bool, allowed);
        // QPointer turns null when the session object is deleted, which is how the test sees the
        // end of the session.
        QPointer<UserSession> target = m_f->createSession(1, ClientType::Web);
        // For requester 1 this is a second session of the same user, so the request comes from
        // another device than the one it ends.
        UserSession* requesting = m_f->createSession(requester, ClientType::Windows);
        // Sessions are addressed by the hash of their id, so the id itself need not be known to
        // the requester.
        const auto response = run(DeleteUserSessionRequest(8, target->userSessionIdHash()), requesting);
        QVERIFY(response);
        // Answered before the session goes.
        QVERIFY(target);
        if (allowed) {
            QCOMPARE(response->error(), ResponseError());
            // The deletion follows the answer through the event loop, so it is polled for rather
            // than tested at once.
            QTRY_VERIFY_WITH_TIMEOUT(!target, 30000);
        } else {
            QCOMPARE(response->error(), ResponseError::commonError(QStringLiteral("Permission denied.")));
            // Time for a deletion that should not happen to show itself.
            QTest::qWait(20);
            QVERIFY(target);
        }
        // An unknown hash is no error.
        QCOMPARE(run(DeleteUserSessionRequest(9, QByteArray(16, 'x')), requesting)->error(), ResponseError());
    }

    // An administrator asks for the sessions of other users.
    void userSessionInfosListTheUsersSessions()
    {
        UserSession* older = m_f->createSession(1, ClientType::Windows);
        UserSession* newer = m_f->createSession(1, ClientType::Web);
        UserSession* admin = m_f->createSession(4, ClientType::Windows);
        const auto response = run(UserSessionInfosRequest(1, 1), admin);
        QVERIFY(response);
        const auto& infos = static_cast<const UserSessionInfosResponse&>(*response);
        QCOMPARE(infos.userId(), qint64(1));
        // The newer session comes first, and the administrator's own session is not in the list.
        QCOMPARE(infos.userSessionInfos(), (UserSessionInfoList{newer->toUserSessionInfo(), older->toUserSessionInfo()}));
        // User 3 has no session: an empty list and no error.
        const auto none = run(UserSessionInfosRequest(2, 3), admin);
        QCOMPARE(static_cast<const UserSessionInfosResponse&>(*none).userSessionInfos(), UserSessionInfoList());
        QCOMPARE(none->error(), ResponseError());
    }

    void setUserPicture()
    {
        UserSession* session = m_f->createSession(1, ClientType::Windows);
        QCOMPARE(run(SetUserPictureRequest(1, 1, QByteArray("png")), session)->error(), ResponseError());
        QCOMPARE(m_f->engine()->userPictureEngine()->findUserPictureByUserId(1).imageData(), QByteArray("png"));
        // Empty image data removes the picture instead of storing an empty one.
        QCOMPARE(run(SetUserPictureRequest(2, 1, QByteArray()), session)->error(), ResponseError());
        QVERIFY(m_f->engine()->userPictureEngine()->findUserPictureByUserId(1).isNull());
        // The user is looked up before anything is written, so an unknown id leaves no stray
        // picture behind, as the last line confirms.
        QCOMPARE(run(SetUserPictureRequest(3, 77, QByteArray("png")), session)->error(),
                 ResponseError::commonError(QStringLiteral("User not found by userId=77.")));
        QVERIFY(m_f->engine()->userPictureEngine()->findUserPictureByUserId(77).isNull());
    }

    // An empty list of asked users means everyone the requester may see.
    void presenceStatusesOfVisibleUsers_data()
    {
        QTest::addColumn<qint64>("requester");
        QTest::addColumn<QList<qint64>>("asked");
        QTest::addColumn<QList<qint64>>("answered");
        // The requester counts as visible too, hence user 1 in the answer.
        QTest::newRow("room mates, all") << qint64(1) << QList<qint64>{} << QList<qint64>{1, 2};
        // User 3 is left out without an error, so the answer does not tell the requester that this
        // user exists.
        QTest::newRow("no shared room, no entry") << qint64(1) << QList<qint64>{2, 3} << QList<qint64>{2};
        // User 99 does not exist and gets no entry, even for an administrator.
        QTest::newRow("administrator sees every asked user") << qint64(4) << QList<qint64>{2, 3, 99} << QList<qint64>{2, 3};
        QTest::newRow("administrator, all") << qint64(4) << QList<qint64>{} << QList<qint64>{1, 2, 3, 4};
    }

    void presenceStatusesOfVisibleUsers()
    {
        QFETCH(qint64, requester);
        QFETCH(QList<qint64>, asked);
        QFETCH(QList<qint64>, answered);
        UserSession* session = m_f->createSession(requester, ClientType::Windows);
        // Gives user 2 a session in each row. User 3 has none, and the two expected statuses below
        // depend on that.
        m_f->createSession(2, ClientType::Web);
        QTest::qWait(20);
        const auto response = run(PresenceStatusesRequest(1, FlatSet<qint64>(asked)), session);
        QVERIFY(response);
        const auto& statuses = static_cast<const PresenceStatusesResponse&>(*response).presenceStatuses();
        // Compares the order as well, so the rows list their ids in ascending order.
        QCOMPARE(statuses.keys(), answered);
        if (statuses.contains(2))
            QCOMPARE(statuses.value(2, PresenceStatus::Undefined), PresenceStatus(PresenceStatus::Away));
        if (statuses.contains(3))
            QCOMPARE(statuses.value(3, PresenceStatus::Undefined), PresenceStatus(PresenceStatus::Offline));
    }

    // Asks for the messages of a room that follow a given one, as a client does to catch up.
    void latestMessagesCarryTheirAttachments()
    {
        UserSession* session = m_f->createSession(1, ClientType::Windows);
        const qint64 a = createMessage(1, 10);
        const qint64 b = createMessage(2, 10);
        const qint64 c = createMessage(1, 10);
        // A message in another room, which must not turn up in the answer.
        createMessage(3, 11);
        // Attached to c, which is in the answer, so the attachment has to come along with it.
        const Attachment attachment = m_f->engine()->attachmentEngine()->createAttachment(c, QStringLiteral("f"), 3);
        const auto response = run(LatestTextMessagesInRoomRequest(1, 10, a, 10), session);
        QVERIFY(response);
        const auto& latest = static_cast<const LatestTextMessagesInRoomResponse&>(*response);
        QCOMPARE(latest.roomId(), qint64(10));
        QList<qint64> ids;
        for (const TextMessage& message : latest.textMessages().list())
            ids << message.textMessageId();
        // Message a is the last one the client has, so it is not sent again; the rest comes in
        // ascending order.
        QCOMPARE(ids, (QList<qint64>{b, c}));
        QCOMPARE(latest.attachments().list().size(), 1);
        QCOMPARE(latest.attachments().list().first().attachmentId(), attachment.attachmentId());
        // c is the newest message of the room, so nothing follows it.
        const auto none = run(LatestTextMessagesInRoomRequest(2, 10, c, 10), session);
        QVERIFY(static_cast<const LatestTextMessagesInRoomResponse&>(*none).textMessages().list().isEmpty());
    }

    // The client sends the checksum of the chart it holds and gets a chart back just when the two
    // differ.
    void chartIsNullWhenTheClientIsUpToDate()
    {
        UserSession* session = m_f->createSession(1, ClientType::Windows);
        const auto full = run(UsersToRoomsChartRequest(1, QByteArray()), session);
        QVERIFY(full);
        const UsersToRoomsChart& chart = static_cast<const UsersToRoomsChartResponse&>(*full).chart();
        QVERIFY(!chart.isNull());
        // The server's own checksum comes back, so the chart in the answer is null: the client
        // keeps what it has.
        const auto same = run(UsersToRoomsChartRequest(2, chart.checksum()), session);
        QVERIFY(same);
        QVERIFY(static_cast<const UsersToRoomsChartResponse&>(*same).chart().isNull());
        // A checksum that doesn't match gets the full chart again, equal to the first one since
        // nothing changed in between.
        const auto stale = run(UsersToRoomsChartRequest(3, QByteArray(20, 's')), session);
        QCOMPARE(static_cast<const UsersToRoomsChartResponse&>(*stale).chart(), chart);
    }

    void messagePagesAreCutFromTheSmallestId_data()
    {
        QTest::addColumn<int>("messages");
        QTest::addColumn<int>("perPage");
        QTest::addColumn<QList<int>>("pageSizes");
        QTest::newRow("250 at 100") << 250 << 100 << QList<int>{100, 100, 50};
        // A page size of 0 is treated as 1, which also keeps the division into pages defined.
        QTest::newRow("3 at 0: one per message") << 3 << 0 << QList<int>{1, 1, 1};
        QTest::newRow("none") << 0 << 100 << QList<int>{};
    }

    // A page is described by its first and last message id, so the test compares these with the
    // ids it created.
    void messagePagesAreCutFromTheSmallestId()
    {
        QFETCH(int, messages);
        QFETCH(int, perPage);
        QFETCH(QList<int>, pageSizes);
        QList<qint64> ids;
        // The authors alternate between users 1 and 2: pages run over the whole room, not per
        // author.
        for (int i = 0; i < messages; ++i)
            ids << createMessage(1 + i % 2, 10);
        UserSession* session = m_f->createSession(1, ClientType::Windows);
        const auto response = run(TextMessagePagesRequest(1, 10, perPage), session);
        QVERIFY(response);
        const auto& pages = static_cast<const TextMessagePagesResponse&>(*response);
        QCOMPARE(pages.roomId(), qint64(10));
        QCOMPARE(pages.pages().size(), pageSizes.size());
        int start = 0;
        for (int i = 0; i < pageSizes.size(); ++i) {
            // start is the index of the page's first message. With 250 messages at 100, the third
            // page has start = 200 and spans ids[200] to ids[249], as 200 + 50 - 1 = 249.
            QCOMPARE(pages.pages()[i].firstEntityId(), ids[start]);
            QCOMPARE(pages.pages()[i].lastEntityId(), ids[start + pageSizes[i] - 1]);
            start += pageSizes[i];
        }
    }

    // Covers the ranking by position of the match, the limit on the results, and what is hidden
    // from whom.
    void searchRanksLimitsAndHides()
    {
        UserEngine* users = m_f->engine()->userEngine();
        // Ids 20..: the phrase "ann" at growing positions, and once only in a nickname.
        const QStringList names = {QStringLiteral("xxxxann"), QStringLiteral("Anna"), QStringLiteral("xann"),
                                   QStringLiteral("xxann"), QStringLiteral("xxxann"), QStringLiteral("xxxxxann"),
                                   QStringLiteral("bob")};
        // The ids follow the list, so "Anna" at index 1 is user 21. The names are not in ranking
        // order, so an answer sorted by id would fail.
        for (int i = 0; i < names.size(); ++i) {
            UserProperties properties;
            properties.setFirstName(QStringLiteral("First%1").arg(i));
            // "bob" does not contain the second search phrase, so that search can find this user
            // just through the nickname.
            if (names[i] == QStringLiteral("bob"))
                properties.setNickname(QStringLiteral("Joan"));
            users->createUser(User(20 + i, names[i], QStringLiteral("hash"), UserStatus::Active, false, properties, 1, 1));
        }
        // Nobody but administrators sees others' personal details.
        GlobalPermissions basic = m_f->engine()->serverPropertyEngine()->basicGlobalPermissions();
        basic.setCanSeeOtherUsersPropertiesPersonalDetails(PermissionState::Denied);
        // basic is a copy, so the change takes effect only when it is written back.
        m_f->engine()->serverPropertyEngine()->setBasicGlobalPermissions(basic);

        UserSession* anna = m_f->createSession(21, ClientType::Windows);
        // Mixed case on purpose: neither "Anna" nor "xann" has this spelling, yet both must be
        // found.
        auto response = run(SearchUserRequest(1, QStringLiteral("aNn")), anna);
        QVERIFY(response);
        const QList<User>& found = static_cast<const SearchUserResponse&>(*response).foundUsers();
        QStringList foundNames;
        for (const User& user : found) {
            foundNames << user.userName();
            // The users were created with a non-empty hash, so an empty one here shows that the
            // handler removed it.
            QVERIFY(user.passwordHash().isEmpty());
            // The requester's own details stay; the others' go.
            QCOMPARE(user.properties().firstName().isEmpty(), user.userId() != 21);
        }
        // Six of the names contain the phrase, at positions 0 to 5, so one match is cut off.
        QCOMPARE(foundNames.size(), 5);
        // Ranked by where the phrase begins: position 0 in "Anna", 1 in "xann", 2 in "xxann", 3 in
        // "xxxann".
        QCOMPARE(foundNames.mid(0, 4), (QStringList{"Anna", "xann", "xxann", "xxxann"}));

        // A nickname match; an administrator sees the details.
        UserSession* admin = m_f->createSession(4, ClientType::Windows);
        // The assignment destroys the first response, so found is not used below it.
        response = run(SearchUserRequest(2, QStringLiteral("joan")), admin);
        const QList<User>& byNickname = static_cast<const SearchUserResponse&>(*response).foundUsers();
        QCOMPARE(byNickname.size(), 1);
        QCOMPARE(byNickname.first().userName(), QStringLiteral("bob"));
        // The basic permission is still denied, but it does not bind the administrator.
        QVERIFY(!byNickname.first().properties().firstName().isEmpty());
        // An empty phrase finds nobody rather than everybody, even for an administrator.
        QVERIFY(static_cast<const SearchUserResponse&>(*run(SearchUserRequest(3, QString()), admin)).foundUsers().isEmpty());
    }

    // User 2 asks by id, and membership in the message's room decides what comes back.
    void messagesByIdOnlyFromTheUsersRooms()
    {
        UserSession* session = m_f->createSession(2, ClientType::Windows);
        const qint64 mine = createMessage(1, 10);
        const qint64 other = createMessage(3, 11);
        // One message from a shared room, one from a room the user is not in, and one id without a
        // message. The last two are left out alike.
        auto response = run(TextMessagesRequest(1, {mine, other, 999}), session);
        QVERIFY(response);
        QCOMPARE(static_cast<const TextMessagesResponse&>(*response).textMessages().list().size(), 1);
        QCOMPARE(static_cast<const TextMessagesResponse&>(*response).textMessages().list().first().textMessageId(), mine);
        // A room the user has left.
        m_f->engine()->userToRoomRelationEngine()->deleteUserToRoomRelation(2, 10);
        // Membership counts at the time of the request: the message that was readable a moment ago
        // is gone once the relation is deleted.
        response = run(TextMessagesRequest(2, {mine}), session);
        QVERIFY(static_cast<const TextMessagesResponse&>(*response).textMessages().list().isEmpty());
    }
};

// The moc output must follow the class definition, because the Q_OBJECT class is defined in this
// .cpp file and not in a header.
KORVEL_TEST_CLASS(tst_SessionHandlers)
#include "tst_sessionhandlers.moc"
