// The session request handlers as request processing runs them: made by the real session factory,
// started, over the real engine on a temporary SQLite file. One table per family: the request, who
// sends it, the answer's error text (CommonError when set), the engine events it causes, the lines
// it logs, and what a probe reads back afterwards. Every row also checks the response type and the
// request id.

#include "HandlerFixture.h"

#include <attachment_file_storage/AttachmentFileStorage.h>

#include <client_server_protocol/src/AttachmentMessages.h>
#include <client_server_protocol/src/ConnectionMessages.h>
#include <client_server_protocol/src/SessionCallMessages.h>
#include <client_server_protocol/src/SyncMessages.h>
#include <client_server_protocol/src/TextMessageMessages.h>
#include <client_server_protocol/src/UserRoomMessages.h>
#include <engine/AttachmentEngine.h>
#include <engine/RoomEngine.h>
#include <engine/TextMessageEngine.h>
#include <engine/UserEngine.h>
#include <engine/UserToRoomRelationEngine.h>
#include <persistent_data_entities/Attachment.h>
#include <persistent_data_entities/AttachmentSet.h>
#include <persistent_data_entities/GlobalPermissions.h>
#include <persistent_data_entities/UserSet.h>
#include <persistent_data_entities/PasswordHash.h>
#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/RoomSet.h>
#include <persistent_data_entities/TextMessage.h>
#include <persistent_data_entities/TextMessageSet.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserToRoomRelation.h>
#include <persistent_data_entities/UserToRoomRelationSet.h>
#include <qtaux_core/serialization/ArgList.h>

#include <test_support/LogCapture.h>
#include <test_support/TestMain.h>

#include <functional>

using namespace client_server_protocol;

namespace
{
using Step = std::function<void(HandlerFixture&)>;
using Probe = std::function<QString(HandlerFixture&, const Response&)>;

// init stores the hash of kOldPassword on all five users; kNewPassword is what the password and
// create requests set. They have to differ, since passwordIsNew tells a changed password from an
// untouched one only by verifying kNewPassword against the stored hash.
const QString kOldPassword = QStringLiteral("Old-pass-1");
const QString kNewPassword = QStringLiteral("New-pass-2");

// The world every row starts from, ids as the fresh counters give them:
//   users 1 (administrator), 2, 3, 4 (passwords kOldPassword), 5 suspended;
//   public room 10 {2, 3}, public room 20 {4};
//   messages 1 "hello" by 2 in 10, 2 a reply "re" by 3 under 1, 3 "" by 2 in 10;
//   attachments 1 on message 3 (10 bytes, uploading), 2 on message 1 (5 bytes, Initial).
enum : qint64 { Admin = 1, Alice = 2, Bob = 3, Carol = 4, Suspended = 5, Room10 = 10, Room20 = 20 };

// Puts all four flags in one text, so a row that changes one flag also proves that the other three
// kept their values. Flags print as 0 or 1, for instance "moderator 0 archived 0 pinned 1 muted 0"
// after pinning. A missing relation gives "none", which is how the remove row sees that the
// membership is gone.
QString relationText(HandlerFixture& f, qint64 userId, qint64 roomId)
{
    const UserToRoomRelation r = f.engine()->userToRoomRelationEngine()->findUserToRoomRelation(userId, roomId);
    if (r.isNull())
        return QStringLiteral("none");
    const UserToRoomRelationProperties& p = r.properties();
    return QStringLiteral("moderator %1 archived %2 pinned %3 muted %4")
        .arg(p.isModerator())
        .arg(p.isArchived())
        .arg(p.isPinned())
        .arg(p.isNotificationsMuted());
}

// Reads the user back through the engine, so probes see what was stored and not what the response
// claims. Setup code that changes the returned user has to hand it to updateUser.
User userOf(HandlerFixture& f, qint64 userId)
{
    return f.engine()->userEngine()->findUserByUserId(userId);
}

// The delete probes call isNull() on the result, so an id that no longer exists has to come back
// as a null message and not as a failure.
TextMessage messageOf(HandlerFixture& f, qint64 id)
{
    return f.engine()->textMessageEngine()->findTextMessageByTextMessageId(id);
}

Attachment attachmentOf(HandlerFixture& f, qint64 id)
{
    return f.engine()->attachmentEngine()->findAttachmentByAttachmentId(id);
}

// Joins ids with commas in the order of the given list, so an expected text such as "10;2,3" pins
// the order as well as the contents. An empty list gives an empty text.
QString idsText(const QList<qint64>& ids)
{
    QStringList texts;
    for (qint64 id : ids)
        texts << QString::number(id);
    return texts.join(QLatin1Char(','));
}

// Starts from default properties, lets the caller change them, and returns the serialized bytes,
// the form in which UpdateTextMessageRequest takes its properties.
QByteArray propertiesWith(const std::function<void(TextMessageProperties&)>& change)
{
    TextMessageProperties properties;
    change(properties);
    return properties.toByteArray();
}

// A wire form with the type number 7, which no TextMessageType has.
std::shared_ptr<Request> createTextMessageWithUnknownType()
{
    // Wire order: request id, room, parent message, type, markup, text, properties. The casts fix
    // the integer width of each value, so they belong to the format. Room 10 exists and the
    // requester of this row is in it, which leaves the type number as the reason for the refusal.
    ArgList args;
    args.append(qint32(61));
    args.append(qint64(Room10));
    args.append(qint64(0));
    args.append(qint16(7));
    args.append(qint8(0));
    args.append(QStringLiteral("x"));
    args.append(QByteArray());
    return std::make_shared<CreateTextMessageRequest>(CreateTextMessageRequest::fromArgs(args));
}

// The markup number 9, which no TextMarkupType has.
std::shared_ptr<Request> updateTextMessageWithUnknownMarkup()
{
    // Wire order: request id, message, type, markup, text, properties. Message 1 exists, so the
    // refusal cannot come from a missing message, and the row can read its text back as still
    // "hello". Request ids need not be unique among rows: each is compared only with the id in its
    // own response.
    ArgList args;
    args.append(qint32(63));
    args.append(qint64(1));
    args.append(qint16(0));
    args.append(qint8(9));
    args.append(QStringLiteral("x"));
    args.append(QByteArray());
    return std::make_shared<UpdateTextMessageRequest>(UpdateTextMessageRequest::fromArgs(args));
}

// The wire form is request id, user, status, with 9 as a status number outside the table. The user
// exists, so the row can check afterwards that the stored status is still Active.
std::shared_ptr<Request> setUserStatusWithUnknownStatus()
{
    ArgList args;
    args.append(qint32(62));
    args.append(qint64(Bob));
    args.append(qint8(9));
    return std::make_shared<SetUserStatusRequest>(SetUserStatusRequest::fromArgs(args));
}
}

// Qt Test keeps table cells as variants, so the column types used by addColumn and QFETCH are
// declared as metatypes here, at global scope and ahead of their first use in the class.
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(Probe)
Q_DECLARE_METATYPE(std::shared_ptr<Request>)

class tst_SessionRequestHandlers : public QObject
{
    Q_OBJECT

private:
    // Built in init and dropped in cleanup, which Qt Test runs around each data row. Rows
    // therefore share no state and can all rely on the same starting ids, whatever an earlier row
    // deleted or renamed.
    std::unique_ptr<HandlerFixture> m_fixture;

    // Shared by all the _data functions. The names and types here must match the QFETCH lines in
    // runRow, and the order must match the stream in row().
    static void columns()
    {
        QTest::addColumn<std::shared_ptr<Request>>("request");
        QTest::addColumn<qint64>("requester");
        QTest::addColumn<QString>("errorText");
        QTest::addColumn<QList<int>>("events");
        QTest::addColumn<QStringList>("logged");
        QTest::addColumn<Step>("prepare");
        QTest::addColumn<Probe>("probe");
        QTest::addColumn<QString>("expected");
    }

    // Takes ownership of a request written with new in the table. The overload is needed because a
    // shared_ptr does not convert implicitly from a raw pointer. Requests that already are shared
    // pointers, such as those from the wire-form helpers, go straight to the other overload.
    static void row(const char* name, Request* request, qint64 requester, const QString& errorText,
                    const QList<EngineEventType::Value>& events, const Probe& probe = {}, const QString& expected = {},
                    const Step& prepare = {}, const QStringList& logged = {})
    {
        return row(name, std::shared_ptr<Request>(request), requester, errorText, events, probe, expected, prepare,
                   logged);
    }

    // The parameter order differs from the column order: probe and expected come before prepare
    // and logged, so a row can leave out the trailing ones. An empty probe or prepare is skipped
    // by runRow, and an expected text given without a probe is not compared with anything.
    static void row(const char* name, const std::shared_ptr<Request>& request, qint64 requester,
                    const QString& errorText, const QList<EngineEventType::Value>& events, const Probe& probe = {},
                    const QString& expected = {}, const Step& prepare = {}, const QStringList& logged = {})
    {
        // The events column holds plain ints, the list type that runRow compares with the result
        // of takeEventTypes.
        QList<int> eventNumbers;
        for (EngineEventType::Value event : events)
            eventNumbers << int(event);
        // The values must be streamed in the order of columns(). errorText and expected are both
        // strings, so swapping them would not show up as a type mismatch.
        QTest::newRow(name) << request << requester << errorText << eventNumbers << logged << prepare << probe
                            << expected;
    }

    // The body of each table-driven slot. A failing QVERIFY or QCOMPARE returns only from the
    // function it stands in, so the slots do nothing after calling this one.
    void runRow()
    {
        QFETCH(std::shared_ptr<Request>, request);
        QFETCH(qint64, requester);
        QFETCH(QString, errorText);
        QFETCH(QList<int>, events);
        QFETCH(QStringList, logged);
        QFETCH(Step, prepare);
        QFETCH(Probe, probe);
        QFETCH(QString, expected);

        // Runs on top of what init built and before events and log are watched, so a row's own
        // setup never counts as an effect of its request.
        if (prepare)
            prepare(*m_fixture);
        // Discards the events caused by init and prepare. Without this call the comparison further
        // down would also find the events for the users, rooms, messages and attachments made
        // during setup.
        m_fixture->takeEventTypes();
        // Created only now, so the lines checked below are those logged while the request runs.
        LogCapture log;
        const std::unique_ptr<Response> response = m_fixture->run(*request, requester);
        // Has to come before the first use of the response, which would otherwise dereference a
        // null pointer.
        QVERIFY(response);
        // A response type is numbered one above its request type. The check also protects the
        // probes: they downcast the response with static_cast, which verifies nothing, so a
        // response of another type must end the row here.
        QCOMPARE(int(response->type().intValue()), int(request->type().intValue()) + 1);
        QCOMPARE(response->requestId(), request->requestId());
        QCOMPARE(response->error().errorText(), errorText);
        // The code follows from the expected text: an empty text demands NoError, anything else
        // CommonError. Failures reported in a response's own field, such as a chunk error,
        // therefore appear in rows with an empty errorText.
        QCOMPARE(response->error().errorCode(), errorText.isEmpty() ? ResponseErrorCode(ResponseErrorCode::NoError)
                                                                    : ResponseErrorCode(ResponseErrorCode::CommonError));
        // Compares the whole list, so a missing, extra or reordered event fails the row. An empty
        // list in a row states that the request causes no event at all.
        QCOMPARE(m_fixture->takeEventTypes(), events);
        const QStringList texts = log.texts();
        // Only looks for the named lines among those logged. Other lines are ignored, and a row
        // that names none makes no claim about the log.
        for (const QString& line : logged)
            QVERIFY2(texts.contains(line), qPrintable(line + QStringLiteral(" not among: ") + texts.join(" | ")));
        // Runs after the events were compared, so engine calls made by the probe cannot disturb
        // that check. Rows that expect an error use it too, to show that nothing was stored.
        if (probe)
            QCOMPARE(probe(*m_fixture, *response), expected);
    }

private Q_SLOTS:
    // Set once, before the first hash is made, because init hashes a password for five users ahead
    // of every row. If this check fails, Qt Test runs none of the tests.
    void initTestCase() { QVERIFY(PasswordHash::setCost({8, 1, 1})); }

    // Builds the world described at the top of the file. Ids come from counters, so the order of
    // the calls decides them and a new object in the middle would shift the literals used in the
    // tables. The comparisons on the way stop a row before it runs on wrong ids.
    void init()
    {
        m_fixture = std::make_unique<HandlerFixture>();
        QVERIFY(m_fixture->isValid());
        Engine* engine = m_fixture->engine();
        for (qint64 userId = Admin; userId <= Suspended; ++userId) {
            m_fixture->addUser(userId, userId == Admin);
            // addUser is followed by a read, a change and an update, because the password hash and
            // the suspended status are set on a copy and reach storage only through updateUser.
            User user = userOf(*m_fixture, userId);
            user.setPasswordHash(PasswordHash::make(kOldPassword));
            if (userId == Suspended)
                user.setStatus(UserStatus::Suspended);
            engine->userEngine()->updateUser(user);
        }
        // The id counter goes past the users made with their own ids.
        while (engine->userEngine()->nextUserId() <= Suspended) {
        }
        // Alice and Bob share one room, Carol is alone in the other, and Admin and Suspended are
        // in none. The rows on non-members, shared rooms and empty checksum maps rest on this
        // layout.
        m_fixture->addRoom(Room10, {Alice, Bob});
        m_fixture->addRoom(Room20, {Carol});
        TextMessageEngine* messages = engine->textMessageEngine();
        // All messages go into Room10, so Room20 stays empty. A parent of 0 makes a top-level
        // message, any other value a reply to that message.
        const auto post = [&](qint64 author, qint64 parent, const QString& text) {
            return messages->createTextMessage(author, Room10, parent, TextMessageType::Regular,
                                               TextMarkupType::TextPlain, text, TextMessageProperties());
        };
        // Message 1 carries text, a reply and later an attachment, so it serves the rows on
        // threads, on updates and on attachments whose message has to survive.
        QCOMPARE(post(Alice, 0, QStringLiteral("hello")), qint64(1));
        QCOMPARE(post(Bob, 1, QStringLiteral("re")), qint64(2));
        // The empty text matters: once its only attachment is deleted nothing is left of this
        // message, which the attachment deletion rows rely on. It is also Alice's latest message
        // in the room, the one found when a request gives -1 as the message id.
        QCOMPARE(post(Alice, 0, QString()), qint64(3));
        AttachmentEngine* attachments = engine->attachmentEngine();
        QCOMPARE(attachments->createAttachment(3, QStringLiteral("a.bin"), 10).attachmentId(), qint64(1));
        // Chunks are accepted in this state, so the chunk rows use attachment 1. Attachment 2 is
        // left Initial and serves as the case where a chunk is refused for its state.
        attachments->updateAttachmentState(1, AttachmentState::UploadFromClientToServerInProgress);
        QCOMPARE(attachments->createAttachment(1, QStringLiteral("b.bin"), 5).attachmentId(), qint64(2));
    }

    // Also runs after a failed row, so the next one starts from a new fixture either way.
    void cleanup() { m_fixture.reset(); }

    // The factory answers a request type it has no session handler for with a null result instead
    // of failing, so its callers have to test the result before starting it.
    void sessionlessTypeHasNoSessionHandler()
    {
        QVERIFY(!network_message_processor_impl::createSessionRequestHandler(PingRequest(1, 1, 0), Alice, QByteArray(),
                                                                             m_fixture->server(), QByteArray()));
    }

    // Rows that only read. Each expects an empty event list, so a query that started to write
    // through the engine would be noticed here.
    void queries_data()
    {
        columns();
        // Alice is in room 10 only. Room 20, where she is not a member, and room 99, which does
        // not exist, are both left out without an error, so the answer does not tell the two cases
        // apart. The second half of the text shows that the memberships of room 10 come along, for
        // users 2 and 3.
        row("rooms: a non-member's room is left out", new RoomsByRoomIdsRequest(11, FlatSet<qint64>{Room10, Room20, 99}),
            Alice, {}, {},
            [](HandlerFixture&, const Response& r) {
                const auto& response = static_cast<const RoomsByRoomIdsResponse&>(r);
                return idsText(response.rooms().roomIds().values()) + QLatin1Char(';')
                       + idsText(response.userToRoomRelations().userIds().values());
            },
            QStringLiteral("10;2,3"));
        // The quotes make an empty hash or nickname visible in the text. "2 '' 'nick2'" means user
        // 2, no hash, nickname nick2.
        const Probe usersSent = [](HandlerFixture&, const Response& r) {
            QStringList texts;
            for (const User& user : static_cast<const UsersByUserIdsResponse&>(r).users().list())
                texts << QStringLiteral("%1 '%2' '%3'").arg(user.userId()).arg(user.passwordHash()).arg(user.properties().nickname());
            return texts.join(QLatin1Char(','));
        };
        // Gives users 2 and 3 the nicknames nick2 and nick3, so a nickname that was held back can
        // be told from one that was never set.
        const Step nicknames = [](HandlerFixture& f) {
            for (qint64 id : {Alice, Bob}) {
                User user = userOf(f, id);
                UserProperties properties = user.properties();
                properties.setNickname(QStringLiteral("nick%1").arg(id));
                user.setProperties(properties);
                f.engine()->userEngine()->updateUser(user);
            }
        };
        // Both users do have a stored hash from init, so the empty quotes show that it was removed
        // from the answer. User 99 does not exist and is skipped without an error.
        row("users: never a password hash", new UsersByUserIdsRequest(15, FlatSet<qint64>{Alice, Bob, 99}), Alice, {}, {},
            usersSent, QStringLiteral("2 '' 'nick2',3 '' 'nick3'"), nicknames);
        // Bob still gets an entry, but with an empty nickname, while Alice sees her own. So a lack
        // of the right blanks the details and does not shorten the list.
        row("users: without the right only one's own details", new UsersByUserIdsRequest(16, FlatSet<qint64>{Alice, Bob}),
            Alice, {}, {}, usersSent, QStringLiteral("2 '' 'nick2',3 '' ''"), [nicknames](HandlerFixture& f) {
                // Has to run before Alice is read. With a copy taken earlier, the update at the
                // end would write her old properties back and wipe out nick2.
                nicknames(f);
                User user = userOf(f, Alice);
                UserProperties properties = user.properties();
                const PermissionState i = PermissionState::Inherited;
                // The permissions are told apart by position alone. Only the third is denied; the
                // other six stay inherited, so the result can be put down to that single right.
                properties.setPersonalGlobalPermissions(GlobalPermissions(i, i, PermissionState::Denied, i, i, i, i));
                user.setProperties(properties);
                f.engine()->userEngine()->updateUser(user);
            });
        const Probe summaryUsers = [](HandlerFixture&, const Response& r) {
            QList<qint64> ids;
            for (const UserIntercomSummary& summary : static_cast<const UserIntercomSummariesResponse&>(r).userIntercomSummaries())
                ids << summary.userId();
            return idsText(ids);
        };
        // Alice counts among those sharing her room, hence "2,3". Carol, who is only in room 20,
        // is missing.
        row("intercom summaries: one per user sharing a room", new UserIntercomSummariesRequest(17), Alice, {}, {},
            summaryUsers, QStringLiteral("2,3"));
        // The storage counts a user in no room as sharing one with itself.
        row("intercom summaries of one in no room: its own", new UserIntercomSummariesRequest(18), Admin, {}, {},
            summaryUsers, QStringLiteral("1"));
        // Having no picture is not an error: the response carries status 0, the user id that was
        // asked for and a null picture.
        row("picture: none stored", new UserPictureRequest(12, Bob, -1), Alice, {}, {},
            [](HandlerFixture&, const Response& r) {
                const auto& response = static_cast<const UserPictureResponse&>(r);
                return QStringLiteral("%1 %2 %3")
                    .arg(int(response.status()))
                    .arg(response.userId())
                    .arg(response.userPicture().isNull());
            },
            QStringLiteral("0 3 1"));
        // User 99 does not exist and still gets an entry. The key list is what proves that the
        // entries are there, because value() would also return an empty default for a key that is
        // missing.
        row("thumbnails: an entry per id, empty without picture", new UserThumbnailsRequest(13, FlatSet<qint64>{Bob, 99}),
            Alice, {}, {},
            [](HandlerFixture&, const Response& r) {
                const auto& thumbnails = static_cast<const UserThumbnailsResponse&>(r).userThumbnails();
                return idsText(thumbnails.keys()) + QLatin1Char(';') + QString::number(thumbnails.value(Bob).size());
            },
            QStringLiteral("3,99;0"));
        // An empty set of ids is a valid request, answered with no entries and no error.
        row("thumbnails: none asked", new UserThumbnailsRequest(14, FlatSet<qint64>{}), Alice, {}, {},
            [](HandlerFixture&, const Response& r) {
                return QString::number(static_cast<const UserThumbnailsResponse&>(r).userThumbnails().size());
            },
            QStringLiteral("0"));
    }
    // Qt Test pairs this slot with queries_data by name, fills the table once and then calls the
    // slot for each row, with init and cleanup around every call. The other slots of this kind
    // work alike.
    void queries() { runRow(); }

    // Chunk rows work mostly on attachment 1, which is uploading, and rename and move rows on
    // attachment 2. Failures to append a chunk arrive in a field of the response, while failures
    // to read, rename or delete arrive as the common error text.
    void attachments_data()
    {
        using T = EngineEventType;
        columns();
        // Alice wrote messages 1 and 3 in the room, so -1 resolves to 3. The new attachment gets
        // id 3 because init used 1 and 2. The leading blank of the file name is kept here, unlike
        // in the rename rows. The message is reported as updated besides the attachment being
        // created.
        row("create on the requester's last message (-1)", new CreateAttachmentRequest(21, Room10, -1, QStringLiteral(" c.txt"), 4),
            Alice, {}, {T::AttachmentCreatedEngineEvent, T::TextMessagesUpdatedEngineEvent},
            [](HandlerFixture&, const Response& r) {
                const Attachment& a = static_cast<const CreateAttachmentResponse&>(r).attachment();
                return QStringLiteral("%1 %2 '%3' %4").arg(a.attachmentId()).arg(a.textMessageId()).arg(a.fileName()).arg(a.attachmentState().name());
            },
            QStringLiteral("3 3 ' c.txt' Initial"));
        // With no message to attach to, the answer is a null attachment without an error text, and
        // only the log names the reason. A caller therefore has to check the attachment itself.
        row("create (-1) by one who never wrote there", new CreateAttachmentRequest(22, Room10, -1, QStringLiteral("c"), 4),
            Admin, {}, {},
            [](HandlerFixture&, const Response& r) {
                return QString::number(static_cast<const CreateAttachmentResponse&>(r).attachment().isNull());
            },
            QStringLiteral("1"), {}, {QStringLiteral("Attempt to create attachments for non-existent TextMessage.")});
        row("first chunk", new AppendAttachmentChunkRequest(23, 1, 0, "abc"), Alice, {}, {},
            [](HandlerFixture&, const Response& r) {
                const auto& response = static_cast<const AppendAttachmentChunkResponse&>(r);
                return QStringLiteral("%1 %2").arg(response.attachmentId()).arg(response.appendError().name());
            },
            QStringLiteral("1 Ok"));
        // Writes the three bytes straight into the storage, past the request handlers. The last
        // argument is the full size, 10, with which attachment 1 was created. Afterwards offset 0
        // repeats written bytes and offset 5 would leave a gap after byte 3, and the rows below
        // expect both to be refused.
        const Step firstChunk = [](HandlerFixture& f) {
            AttachmentFileStorage::instance(f.server())->appendAttachmentChunk(1, 0, "abc", 10);
        };
        // The chunk error travels in the response itself, so these rows expect an empty errorText
        // and read the reason here.
        const Probe chunkError = [](HandlerFixture&, const Response& r) {
            return QString(static_cast<const AppendAttachmentChunkResponse&>(r).appendError().name());
        };
        row("chunk repeating a written range", new AppendAttachmentChunkRequest(24, 1, 0, "abc"), Alice, {}, {},
            chunkError, QStringLiteral("WrongChunkOffsetError"), firstChunk);
        // Offset 5 lies within the declared size of 10 but beyond the three bytes written so far.
        // The offset is thus checked against what is in the file and not only against the size.
        row("chunk past the end of the file", new AppendAttachmentChunkRequest(25, 1, 5, "x"), Alice, {}, {},
            chunkError, QStringLiteral("WrongChunkOffsetError"), firstChunk);
        // Eleven bytes against a declared size of 10. The offset 0 is right for an empty file, so
        // only the length can be the reason.
        row("chunk overrunning the size", new AppendAttachmentChunkRequest(26, 1, 0, QByteArray(11, 'x')), Alice, {}, {},
            chunkError, QStringLiteral("ChunkDataTooLongError"));
        // The attachment exists and the offset is right, so the refusal comes from the state
        // alone.
        row("chunk for an Initial attachment", new AppendAttachmentChunkRequest(27, 2, 0, "abc"), Alice, {}, {},
            chunkError, QStringLiteral("WrongAttachmentStateError"));
        row("chunk for no attachment", new AppendAttachmentChunkRequest(28, 99, 0, "abc"), Alice, {}, {}, chunkError,
            QStringLiteral("AttachmentNotFoundByAttachmentIdError"));
        // Asks for five bytes from offset 1 of "abc". Only two are left, so "bc" comes back: a
        // read running past the written data is shortened, not refused.
        row("read back a written chunk", new AttachmentChunkRequest(29, 1, 1, 5), Alice, {}, {},
            [](HandlerFixture&, const Response& r) {
                const auto& response = static_cast<const AttachmentChunkResponse&>(r);
                return QStringLiteral("%1 %2 %3").arg(response.attachmentId()).arg(response.offset()).arg(QString::fromLatin1(response.data()));
            },
            QStringLiteral("1 1 bc"), firstChunk);
        // Nothing was ever uploaded for attachment 2. Reading from it sets the common error,
        // whereas a failed append reports in its own field.
        row("read a chunk of no file", new AttachmentChunkRequest(30, 2, 0, 5), Alice,
            QStringLiteral("Cannot read attachment chunk"), {});
        row("read no thumbnail", new AttachmentThumbnailRequest(31, 2), Alice,
            QStringLiteral("Cannot read attachment thumbnail"), {});
        // The name is trimmed before it is tested, so blanks and tabs count as empty. The refusal
        // comes before any write, hence no event.
        row("rename to blanks", new RenameAttachmentRequest(32, 2, QStringLiteral("  \t ")), Alice,
            QStringLiteral("Attachment filename cannot be empty"), {});
        row("rename trims", new RenameAttachmentRequest(33, 2, QStringLiteral("  new.txt ")), Alice, {},
            {T::AttachmentUpdatedEngineEvent},
            [](HandlerFixture& f, const Response&) { return attachmentOf(f, 2).fileName(); }, QStringLiteral("new.txt"));
        row("rename no attachment", new RenameAttachmentRequest(34, 99, QStringLiteral("x")), Alice,
            QStringLiteral("Attachment not found by attachmentId=99."), {});
        row("delete no attachment", new DeleteAttachmentRequest(35, 99), Alice,
            QStringLiteral("Attachment not found by attachmentId=99."), {});
        // Three flags: attachment 1 gone, message 3 gone, message 1 gone. The last one guards
        // against deleting a message that has nothing to do with the attachment.
        const Probe attachmentAndMessages = [](HandlerFixture& f, const Response&) {
            return QStringLiteral("%1 %2 %3").arg(attachmentOf(f, 1).isNull()).arg(messageOf(f, 3).isNull()).arg(messageOf(f, 1).isNull());
        };
        // Message 3 has neither text nor a second attachment, so deleting attachment 1 takes the
        // message along. The attachment's event comes first, then the message's.
        row("delete the last attachment of an empty message: the message goes", new DeleteAttachmentRequest(36, 1), Alice,
            {}, {T::AttachmentDeletedEngineEvent, T::TextMessageDeletedEngineEvent}, attachmentAndMessages,
            QStringLiteral("1 1 0"));
        // Bob did not write message 3. The attachment is deleted for him as well, but the now
        // empty message stays and is reported as updated instead of deleted, which gives "1 0 0".
        row("the same by one who may not delete the message: it stays, touched", new DeleteAttachmentRequest(39, 1),
            Bob, {}, {T::AttachmentDeletedEngineEvent, T::TextMessagesUpdatedEngineEvent}, attachmentAndMessages,
            QStringLiteral("1 0 0"));
        // The text "hello" keeps message 1 alive even for its own author, so an update event
        // follows the deletion where the empty message had a delete event.
        row("delete the attachment of a message with text: it stays", new DeleteAttachmentRequest(40, 2), Alice, {},
            {T::AttachmentDeletedEngineEvent, T::TextMessagesUpdatedEngineEvent},
            [](HandlerFixture& f, const Response&) {
                return QStringLiteral("%1 %2").arg(attachmentOf(f, 2).isNull()).arg(messageOf(f, 1).isNull());
            },
            QStringLiteral("1 0"));
        // Arguments are the attachment and then the target message. Only the attachment is
        // reported as updated; neither the message it leaves nor the one it joins gets an event of
        // its own.
        row("move into another message", new MoveAttachmentToAnotherTextMessageRequest(37, 2, 3), Alice, {},
            {T::AttachmentUpdatedEngineEvent},
            [](HandlerFixture& f, const Response&) { return QString::number(attachmentOf(f, 2).textMessageId()); },
            QStringLiteral("3"));
        // Only the keys are compared, since the row is about which rooms appear: room 20 exists
        // but Alice is not in it.
        row("checksums: one per own room", new AttachmentSummaryChecksumsRequest(38, 50), Alice, {}, {},
            [](HandlerFixture&, const Response& r) {
                return idsText(static_cast<const AttachmentSummaryChecksumsResponse&>(r).roomIdToChecksumMap().keys());
            },
            QStringLiteral("10"));
    }
    void attachments() { runRow(); }

    // The mute, pin and archive requests act on the requester's own membership, the others on a
    // user named in the request. The error texts show which of the two was looked up.
    void memberships_data()
    {
        using T = EngineEventType;
        columns();
        // The flag is already false, yet the update event is still expected. The handler does not
        // skip a write that changes nothing, and clients may see such an event.
        row("mute to the value it has still writes", new SetRoomNotificationsMutedRequest(41, Room10, false), Alice, {},
            {T::UserToRoomRelationUpdatedEngineEvent},
            [](HandlerFixture& f, const Response&) { return relationText(f, Alice, Room10); },
            QStringLiteral("moderator 0 archived 0 pinned 0 muted 0"));
        row("pin", new SetRoomPinnedRequest(42, Room10, true), Alice, {}, {T::UserToRoomRelationUpdatedEngineEvent},
            [](HandlerFixture& f, const Response&) { return relationText(f, Alice, Room10); },
            QStringLiteral("moderator 0 archived 0 pinned 1 muted 0"));
        // The requester, user 2, is not in room 20, so the lookup of the membership fails before
        // anything is written.
        row("archive outside one's rooms", new SetRoomArchivedRequest(43, Room20, true), Alice,
            QStringLiteral("UserToRoomRelation not found by userId=2 and roomId=20."), {});
        // The error names user 4, the target, and not user 2, who sent the request.
        row("moderator for a non-member names that user", new SetPublicRoomModeratorRequest(44, Room10, Carol, true),
            Alice, QStringLiteral("UserToRoomRelation not found by userId=4 and roomId=10."), {});
        row("moderator", new SetPublicRoomModeratorRequest(45, Room10, Bob, true), Alice, {},
            {T::UserToRoomRelationUpdatedEngineEvent},
            [](HandlerFixture& f, const Response&) { return relationText(f, Bob, Room10); },
            QStringLiteral("moderator 1 archived 0 pinned 0 muted 0"));
        // A new member starts with all four flags off. The event is for a created membership, not
        // for an updated one.
        row("add", new AddUserToPublicRoomRequest(46, Carol, Room10), Alice, {},
            {T::UserToRoomRelationCreatedEngineEvent},
            [](HandlerFixture& f, const Response&) { return relationText(f, Carol, Room10); },
            QStringLiteral("moderator 0 archived 0 pinned 0 muted 0"));
        // Bob is in the room from the start. Adding him again succeeds silently: no event, and the
        // member list holds him once.
        row("add twice: no error, one membership", new AddUserToPublicRoomRequest(47, Bob, Room10), Alice, {}, {},
            [](HandlerFixture& f, const Response&) {
                return idsText(f.engine()->userToRoomRelationEngine()->userIdsByRoomId(Room10).values());
            },
            QStringLiteral("2,3"));
        row("remove", new RemoveUserFromPublicRoomRequest(48, Bob, Room10), Alice, {},
            {T::UserToRoomRelationDeletedEngineEvent},
            [](HandlerFixture& f, const Response&) { return relationText(f, Bob, Room10); }, QStringLiteral("none"));
        // Carol was never in room 10, so a non-member and somebody removed before get the same
        // answer. In contrast to adding twice, this is reported as an error.
        row("remove twice", new RemoveUserFromPublicRoomRequest(49, Carol, Room10), Alice,
            QStringLiteral("User already removed from room"), {});
    }
    void memberships() { runRow(); }

    void users_data()
    {
        using T = EngineEventType;
        columns();
        // Three parts: the user id in the response, whether kNewPassword now verifies, and whether
        // the user must still change the password. "3 1 0" is a complete change; "3 0 1" means
        // nothing was touched although the id is still answered.
        const Probe passwordIsNew = [](HandlerFixture& f, const Response& r) {
            const User user = userOf(f, Bob);
            return QStringLiteral("%1 %2 %3")
                .arg(static_cast<const SetUserPasswordResponse&>(r).userId())
                .arg(PasswordHash::verify(kNewPassword, user.passwordHash()))
                .arg(user.properties().isUserForcedToChangeItsPassword());
        };
        // Sets the flag first, so that the rows using this step can see a successful change clear
        // it and a refused one leave it alone.
        const Step forced = [](HandlerFixture& f) {
            User user = userOf(f, Bob);
            UserProperties properties = user.properties();
            properties.setIsUserForcedToChangeItsPassword(true);
            user.setProperties(properties);
            f.engine()->userEngine()->updateUser(user);
        };
        // The current password is empty here, which is accepted because an administrator changes
        // somebody else's password. The change also clears the forced flag.
        row("administrator sets a password without the current one",
            new SetUserPasswordRequest(51, Bob, QString(), kNewPassword), Admin, {}, {T::UserUpdatedEngineEvent},
            passwordIsNew, QStringLiteral("3 1 0"), forced);
        row("own password with the current one", new SetUserPasswordRequest(52, Bob, kOldPassword, kNewPassword), Bob,
            {}, {T::UserUpdatedEngineEvent}, passwordIsNew, QStringLiteral("3 1 0"), forced);
        // The SHA-1 hex of the current password is accepted in place of the password itself. The
        // row runs without the forced step, so its last 0 only shows that the flag was not
        // switched on.
        row("own password with the current one's SHA-1",
            new SetUserPasswordRequest(53, Bob, PasswordHash::sha1Hex(kOldPassword), kNewPassword), Bob, {},
            {T::UserUpdatedEngineEvent}, passwordIsNew, QStringLiteral("3 1 0"));
        // The refusal leaves both the hash and the forced flag as they were, and no event is sent.
        row("own password, wrong current one", new SetUserPasswordRequest(54, Bob, QStringLiteral("wrong"), kNewPassword),
            Bob, QStringLiteral("Provided current password and real current password do not match."), {},
            passwordIsNew, QStringLiteral("3 0 1"), forced);
        row("the stored form given as the current password",
            std::make_shared<SetUserPasswordRequest>(55, Bob, QString(), kNewPassword), Bob,
            QStringLiteral("Provided current password and real current password do not match."), {});
        // The current password is correct, so the blank in the new one is the only thing left to
        // refuse.
        row("new password not valid", new SetUserPasswordRequest(56, Bob, kOldPassword, QStringLiteral("with blank")),
            Bob, QStringLiteral("Use Latin letters, numbers and special characters"), {});
        // The response repeats the id that was asked for, 99, even though there is no such user.
        row("password of no user", new SetUserPasswordRequest(57, 99, kOldPassword, kNewPassword), Admin,
            QStringLiteral("User not found by userId=99."), {},
            [](HandlerFixture&, const Response& r) {
                return QString::number(static_cast<const SetUserPasswordResponse&>(r).userId());
            },
            QStringLiteral("99"));
        // Shared by the row that stores a profile, the one for a missing user and the one that
        // creates a user. The three addresses are there to show how many are kept.
        UserProperties profile;
        profile.setNickname(QStringLiteral("Bobby"));
        profile.setEmailAddresses({QStringLiteral("a@x.org"), QStringLiteral("b@x.org"), QStringLiteral("c@x.org")});
        row("profile with three addresses keeps the first", new SetUserProfileFieldsRequest(58, Bob, profile), Bob, {},
            {T::UserUpdatedEngineEvent},
            [](HandlerFixture& f, const Response&) {
                const UserProperties p = userOf(f, Bob).properties();
                return p.nickname() + QLatin1Char(' ') + p.emailAddresses().join(QLatin1Char(','));
            },
            QStringLiteral("Bobby a@x.org"));
        // Default properties hold no address, yet one entry is stored. Together with the row above
        // this shows that a saved profile has exactly one address entry, whether none or several
        // were sent.
        row("profile with no address stores one empty", new SetUserProfileFieldsRequest(59, Bob, UserProperties()), Bob,
            {}, {T::UserUpdatedEngineEvent},
            [](HandlerFixture& f, const Response&) {
                return QString::number(userOf(f, Bob).properties().emailAddresses().size());
            },
            QStringLiteral("1"));
        row("profile of no user", new SetUserProfileFieldsRequest(60, 99, profile), Admin, {}, {}, {}, {}, {},
            {QStringLiteral("User not found by userId=99.")});
        // user3 is the name Bob already has. The check for a taken name makes no exception for the
        // user being renamed, so keeping one's own name counts as a conflict.
        row("name to its own", new SetUserNameRequest(63, Bob, QStringLiteral("user3")), Bob,
            QStringLiteral("The \"user3\" username is already taken"), {});
        row("name", new SetUserNameRequest(64, Bob, QStringLiteral("robert")), Bob, {}, {T::UserUpdatedEngineEvent},
            [](HandlerFixture& f, const Response&) { return userOf(f, Bob).userName(); }, QStringLiteral("robert"));
        row("create with a taken name", new CreateUserRequest(65, QStringLiteral("user2"), kNewPassword, UserProperties()),
            Admin, QStringLiteral("The \"user2\" username is already taken"), {});
        // The created user is sent back without its hash, while the stored one has a hash that
        // verifies the new password. The status comes out as Active without being part of the
        // request.
        row("create", new CreateUserRequest(66, QStringLiteral("dave"), kNewPassword, profile), Admin, {},
            {T::UserCreatedEngineEvent},
            [](HandlerFixture& f, const Response& r) {
                const User& created = static_cast<const CreateUserResponse&>(r).createdUser();
                const User stored = userOf(f, created.userId());
                return QStringLiteral("%1 '%2' %3 %4")
                    .arg(created.userName())
                    .arg(created.passwordHash())
                    .arg(PasswordHash::verify(kNewPassword, stored.passwordHash()))
                    .arg(stored.status().name());
            },
            QStringLiteral("dave '' 1 Active"));
        row("status", new SetUserStatusRequest(67, Bob, UserStatus::Suspended), Admin, {}, {T::UserUpdatedEngineEvent},
            [](HandlerFixture& f, const Response&) { return QString(userOf(f, Bob).status().name()); },
            QStringLiteral("Suspended"));
        row("status out of its table", setUserStatusWithUnknownStatus(), Admin,
            QStringLiteral("Unsupported enumeration value in SetUserStatusRequest"), {},
            [](HandlerFixture& f, const Response&) { return QString(userOf(f, Bob).status().name()); },
            QStringLiteral("Active"));
        row("status of no user", new SetUserStatusRequest(68, 99, UserStatus::Suspended), Admin,
            QStringLiteral("User not found by userId=99."), {});
        row("administrator role", new SetUserAdminRoleRequest(69, Bob, true), Admin, {}, {T::UserUpdatedEngineEvent},
            [](HandlerFixture& f, const Response&) { return QString::number(userOf(f, Bob).isAdmin()); },
            QStringLiteral("1"));
    }
    void users() { runRow(); }

    // Ids of new rooms are read from the response or looked up, because init does not pin them the
    // way it pins message ids.
    void rooms_data()
    {
        using T = EngineEventType;
        columns();
        // The creator is the only member and a moderator from the start. Only the room's creation
        // is reported; the membership that comes with it causes no event of its own.
        row("public room, name trimmed, requester moderator", new CreatePublicRoomRequest(71, QStringLiteral("  Ops ")),
            Alice, {}, {T::RoomCreatedEngineEvent},
            [](HandlerFixture& f, const Response& r) {
                const qint64 id = static_cast<const CreatePublicRoomResponse&>(r).createdRoomId();
                return f.engine()->roomEngine()->findRoomByRoomId(id).roomName() + QLatin1Char(';')
                       + idsText(f.engine()->userToRoomRelationEngine()->userIdsByRoomId(id).values())
                       + QLatin1Char(';') + relationText(f, Alice, id);
            },
            QStringLiteral("Ops;2;moderator 1 archived 0 pinned 0 muted 0"));
        // The name is empty once trimmed. A failed creation answers with room id -1, so 0 is not
        // the value to test for.
        row("public room named blanks", new CreatePublicRoomRequest(72, QStringLiteral(" \t")), Alice,
            QStringLiteral("Room name is empty."), {},
            [](HandlerFixture&, const Response& r) {
                return QString::number(static_cast<const CreatePublicRoomResponse&>(r).createdRoomId());
            },
            QStringLiteral("-1"));
        // Compares the answered id with the room the engine finds for the pair, which proves it is
        // the right room without knowing its number. The rest shows the flags of the requester's
        // membership.
        const Probe privateRoom = [](HandlerFixture& f, const Response& r) {
            const qint64 id = static_cast<const CreatePrivateRoomResponse&>(r).createdRoomId();
            return QString::number(id == f.engine()->roomEngine()->findPrivateRoomByUserIds(Alice, Carol).roomId())
                   + QLatin1Char(';') + relationText(f, Alice, id);
        };
        // Makes the room through the engine and leaves it unarchived, so the request meets a
        // private room that is still active.
        const Step existingPrivateRoom = [](HandlerFixture& f) { f.engine()->roomEngine()->createPrivateRoom(Alice, Carol); };
        row("private room", new CreatePrivateRoomRequest(73, Carol), Alice, {}, {T::RoomCreatedEngineEvent}, privateRoom,
            QStringLiteral("1;moderator 0 archived 0 pinned 0 muted 0"));
        // Asking again for an active private room is an error, and no event follows. Only a room
        // the requester has archived can be asked for again, as the next row shows.
        row("private room asked again", new CreatePrivateRoomRequest(74, Carol), Alice,
            QStringLiteral("UserToRoomRelationState::Abandoned expected"), {}, {}, {}, existingPrivateRoom);
        // The existing room is reused, so a membership update is reported and no room creation.
        // Archived, pinned and muted are all set beforehand and all read 0 afterwards:
        // re-activation resets the whole set, not just the archived flag.
        row("private room re-activated after archiving", new CreatePrivateRoomRequest(75, Carol), Alice, {},
            {T::UserToRoomRelationUpdatedEngineEvent}, privateRoom, QStringLiteral("1;moderator 0 archived 0 pinned 0 muted 0"),
            [](HandlerFixture& f) {
                RoomEngine* rooms = f.engine()->roomEngine();
                rooms->createPrivateRoom(Alice, Carol);
                const qint64 id = rooms->findPrivateRoomByUserIds(Alice, Carol).roomId();
                UserToRoomRelationProperties p;
                p.setIsArchived(true);
                p.setIsPinned(true);
                p.setIsNotificationsMuted(true);
                // Replaces the properties of Alice's membership only. Carol's side of the room
                // stays unarchived.
                f.engine()->userToRoomRelationEngine()->updateUserToRoomRelation(UserToRoomRelation(Alice, id, p));
            });
        // The partner is looked up before the room is made: the count stays at the two rooms from
        // init and the answered id is -1.
        row("private room with no partner creates nothing", new CreatePrivateRoomRequest(76, 99), Alice,
            QStringLiteral("User not found by userId=99."), {},
            [](HandlerFixture& f, const Response& r) {
                return QStringLiteral("%1 %2")
                    .arg(static_cast<const CreatePrivateRoomResponse&>(r).createdRoomId())
                    .arg(f.engine()->roomEngine()->selectAllRooms().size());
            },
            QStringLiteral("-1 2"));
        // An empty name is accepted here, although creating a room with a blank name is refused.
        // The quotes make the empty name visible.
        row("rename to empty", new RenamePublicRoomRequest(77, Room10, QString()), Alice, {}, {T::RoomUpdatedEngineEvent},
            [](HandlerFixture& f, const Response&) {
                return QStringLiteral("'%1'").arg(f.engine()->roomEngine()->findRoomByRoomId(Room10).roomName());
            },
            QStringLiteral("''"));
        row("rename no room", new RenamePublicRoomRequest(78, 99, QStringLiteral("x")), Alice,
            QStringLiteral("Room not found by roomId=99."), {});
        // Room 20 has one member, so one membership deletion comes before the room's own. The
        // administrator deletes it without being a member, and the log line carries the
        // administrator's user name.
        row("delete", new DeleteRoomRequest(79, Room20), Admin, {},
            {T::UserToRoomRelationDeletedEngineEvent, T::RoomDeletedEngineEvent},
            [](HandlerFixture& f, const Response&) {
                return QString::number(f.engine()->roomEngine()->findRoomByRoomId(Room20).isNull());
            },
            QStringLiteral("1"), {}, {QStringLiteral("Room Deleted, room ID: '20', user 'user1'")});
        row("delete no room", new DeleteRoomRequest(80, 99), Admin, QStringLiteral("Room not found by roomId=99."), {});
    }
    void rooms() { runRow(); }

    void textMessages_data()
    {
        using T = EngineEventType;
        columns();
        // Init used ids 1 to 3, so the reply gets 4. Its author is the requester, 3; the request
        // has no field for it.
        row("post a reply", new CreateTextMessageRequest(81, Room10, 1, TextMessageType::Regular, TextMarkupType::TextPlain, QStringLiteral("yes"), {}),
            Bob, {}, {T::TextMessagesCreatedEngineEvent},
            [](HandlerFixture& f, const Response& r) {
                const TextMessage m = messageOf(f, static_cast<const CreateTextMessageResponse&>(r).createdTextMessageId());
                return QStringLiteral("%1 %2 %3 %4").arg(m.textMessageId()).arg(m.userId()).arg(m.parentTextMessageId()).arg(m.text());
            },
            QStringLiteral("4 3 1 yes"));
        // The count of 3 is what init posted, so together with the id -1 it shows that nothing was
        // stored.
        row("post into no room", new CreateTextMessageRequest(82, 99, 0, TextMessageType::Regular, TextMarkupType::TextPlain, QStringLiteral("x"), {}),
            Bob, QStringLiteral("Cannot create text message"), {},
            [](HandlerFixture& f, const Response& r) {
                return QStringLiteral("%1 %2")
                    .arg(static_cast<const CreateTextMessageResponse&>(r).createdTextMessageId())
                    .arg(f.engine()->textMessageEngine()->textMessageCount());
            },
            QStringLiteral("-1 3"));
        row("post with a type out of its table", createTextMessageWithUnknownType(), Bob,
            QStringLiteral("Unsupported enumeration value in CreateTextMessageRequest"), {},
            [](HandlerFixture& f, const Response& r) {
                return QStringLiteral("%1 %2")
                    .arg(static_cast<const CreateTextMessageResponse&>(r).createdTextMessageId())
                    .arg(f.engine()->textMessageEngine()->textMessageCount());
            },
            QStringLiteral("-1 3"));
        // The request carries a read mark for user 4, but the stored message has one for user 3
        // alone, the editor. Text, type and priority are taken over from the same request, so only
        // the marks in its properties are dropped.
        row("update: the editor's read mark alone, the request's ignored",
            new UpdateTextMessageRequest(83, 1, TextMessageType::Issue, TextMarkupType::TextPlain, QStringLiteral("edited"),
                                         propertiesWith([](TextMessageProperties& p) {
                                             p.setPriority(TextMessagePriority::High);
                                             p.textMessageReadTimestamps().insert(Carol, 5);
                                         })),
            Bob, {}, {T::TextMessagesUpdatedEngineEvent},
            [](HandlerFixture& f, const Response& r) {
                const TextMessage m = messageOf(f, 1);
                return QStringLiteral("%1 %2 %3 %4 %5")
                    .arg(static_cast<const UpdateTextMessageResponse&>(r).updatedTextMessageId())
                    .arg(m.text())
                    .arg(m.textMessageType().name())
                    .arg(m.properties().priority().name())
                    .arg(idsText(m.properties().textMessageReadTimestamps().userIds()));
            },
            QStringLiteral("1 edited Issue High 3"));
        row("update with a markup out of its table", updateTextMessageWithUnknownMarkup(), Alice,
            QStringLiteral("Unsupported enumeration value in UpdateTextMessageRequest"), {},
            [](HandlerFixture& f, const Response&) { return messageOf(f, 1).text(); }, QStringLiteral("hello"));
        row("update no message", new UpdateTextMessageRequest(84, 99, TextMessageType::Regular, TextMarkupType::TextPlain, QStringLiteral("x"), {}),
            Bob, QStringLiteral("TextMessage not found by textMessageId=99."), {},
            [](HandlerFixture&, const Response& r) {
                return QString::number(static_cast<const UpdateTextMessageResponse&>(r).updatedTextMessageId());
            },
            QStringLiteral("-1"));
        // Ids are stored as given: 99 belongs to no user and is still among the assignees.
        row("assignees", new SetIssueAssigneesRequest(85, 1, FlatSet<qint64>{Bob, 99}), Alice, {},
            {T::TextMessagesUpdatedEngineEvent},
            [](HandlerFixture& f, const Response&) { return idsText(messageOf(f, 1).properties().issueAssignees().values()); },
            QStringLiteral("3,99"));
        row("assignees of no message", new SetIssueAssigneesRequest(86, 99, {}), Alice,
            QStringLiteral("TextMessage not found by textMessageId=99."), {});
        // Deleting a message that is not there succeeds without an event, so repeating a delete
        // does no harm. Updating or assigning a missing message is an error instead.
        row("delete no message answers alike", new DeleteTextMessageRequest(87, 99), Alice, {}, {});
        // Message 1 takes its reply 2 and attachment 2 along: two message events with the
        // attachment's between them. Message 3 remains, hence a count of 1.
        row("delete a thread", new DeleteTextMessageRequest(88, 1), Alice, {},
            {T::TextMessageDeletedEngineEvent, T::AttachmentDeletedEngineEvent, T::TextMessageDeletedEngineEvent},
            [](HandlerFixture& f, const Response&) { return QString::number(f.engine()->textMessageEngine()->textMessageCount()); },
            QStringLiteral("1"));
        row("checksums: one per own room", new TextMessageSummaryChecksumsRequest(89, 50), Alice, {}, {},
            [](HandlerFixture&, const Response& r) {
                return idsText(static_cast<const TextMessageSummaryChecksumsResponse&>(r).roomIdToChecksumMap().keys());
            },
            QStringLiteral("10"));
        row("checksums of one in no room", new TextMessageSummaryChecksumsRequest(90, 50), Admin, {}, {},
            [](HandlerFixture&, const Response& r) {
                return QString::number(static_cast<const TextMessageSummaryChecksumsResponse&>(r).roomIdToChecksumMap().size());
            },
            QStringLiteral("0"));
        // Three parts split by semicolons: the message ids, the ids of their attachments, and
        // "message:number of comments" pairs.
        const Probe listing = [](HandlerFixture&, const Response& r) {
            const auto& response = static_cast<const TextMessagesInRoomResponse&>(r);
            QStringList counts;
            for (auto it = response.commentCountByMessageId().cbegin(); it != response.commentCountByMessageId().cend(); ++it)
                counts << QStringLiteral("%1:%2").arg(it.key()).arg(it.value());
            QList<qint64> ids;
            for (const TextMessage& m : response.textMessages().list())
                ids << m.textMessageId();
            QList<qint64> attachmentIds;
            for (const Attachment& a : response.attachments().list())
                attachmentIds << a.attachmentId();
            return idsText(ids) + QLatin1Char(';') + idsText(attachmentIds) + QLatin1Char(';') + counts.join(QLatin1Char(','));
        };
        using D = TextMessagesInRoomRequest;
        // Only top-level messages are listed, so reply 2 is missing but shows up in the count
        // "1:1". A message without replies still gets a pair, "3:0". Both attachments come along
        // because their messages are listed.
        row("in room, next from 0", new D(91, Room10, 0, 0, 10, D::Next), Alice, {}, {}, listing, QStringLiteral("1,3;1,2;1:1,3:0"));
        // Message 4 does not exist and serves only as an upper bound. Going back from it with a
        // limit of 1 gives the nearest message below, 3, and not the oldest one.
        row("in room, previous from 4", new D(92, Room10, 0, 4, 1, D::Previous), Alice, {}, {}, listing, QStringLiteral("3;1;3:0"));
        // With parent 1 the list holds the replies and not the parent itself. Reply 2 has no
        // attachment, so the middle part is empty.
        row("in room, the thread", new D(93, Room10, 1, 0, 10, D::Next), Alice, {}, {}, listing, QStringLiteral("2;;2:0"));
        // A limit of 0 means no messages, not an unlimited number, and the attachments and counts
        // are empty with them.
        row("in room, limit 0", new D(94, Room10, 0, 0, 0, D::Next), Alice, {}, {}, listing, QStringLiteral(";;"));
    }
    void textMessages() { runRow(); }
};

KORVEL_TEST_CLASS(tst_SessionRequestHandlers)
#include "tst_sessionrequesthandlers.moc"
