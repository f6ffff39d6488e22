// What the JSON API's statuses say, against the built server program in a child process, by
// curl over TLS: for each route a success, a user outside the room, an account suspended since
// its login (its password, and its web session, which the server ends a moment later), a missing
// id and malformed input, each with its exact status and errorText; then every refused write read
// back through the API as not done. The binary protocol's answer to the same refusal is unchanged.

#include <test_support/TestMain.h>

#include "ServerProcess.h"
#include "TlsTestPeer.h"
#include "WebFixture.h"

#include <client_server_protocol/src/ConnectionMessages.h>
#include <client_server_protocol/src/TextMessageMessages.h>
#include <client_server_protocol/src/UserRoomMessages.h>
#include <engine/AttachmentEngine.h>
#include <engine/Engine.h>
#include <engine/RoomEngine.h>
#include <engine/TextMessageEngine.h>
#include <engine/UserEngine.h>
#include <persistent_data_entities/Attachment.h>
#include <persistent_data_entities/PasswordHash.h>
#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/TextMessage.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserToRoomRelation.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

using namespace client_server_protocol;

namespace
{

// Used when the accounts are created, for Basic authorization, for the web login and for the
// binary login, so all four agree.
const QString kStatusesPassword = QStringLiteral("Secret-1!");
// Users: 1 administrator, 2 member of room 10, 3 in no room, 4 member suspended after its login
// (by its password; SuspendedSession by the web session it had), 5 a member whose session logs out.
enum Who { Admin = 1, Member = 2, Outsider = 3, Suspended = 4, Spare = 5, SuspendedSession = 6 };
// Everyone but the outsider is a member. The missing room in the table is 99.
constexpr qint64 kRoomId = 10;

// The body may be empty, as it is for marking a message as read and for logging out, where the
// request itself says everything.
QStringList postForStatus(const QString& body)
{
    return {QStringLiteral("-X"), QStringLiteral("POST"), QStringLiteral("--data-binary"), body};
}

// Built by the JSON classes, so any text is escaped correctly; "a" becomes {"content":"a"} on one
// line.
QStringList content(const QString& text)
{
    return postForStatus(QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("content"), text}}).toJson(QJsonDocument::Compact)));
}

// A share without files: the form has just the message part. The text goes into the JSON as it is,
// so it must not contain quotes or backslashes.
QStringList sharedText(const QString& text)
{
    return {QStringLiteral("-F"), QStringLiteral("message={\"content\":\"%1\"};type=application/json").arg(text)};
}

// The binary protocol's request and its answer, over one logged-in connection.
std::shared_ptr<NetworkMessage> ask(QSslSocket* socket, QByteArray& buffer, const Request& request)
{
    // Sends one request and reads until the response with the same request id arrives, skipping
    // whatever else the server sends in between. The rest of a batch after the match is dropped,
    // so callers wait for one answer before they ask again. They also keep one buffer per
    // connection and pass it to each call.
    socket->write(frameOf(request));
    for (;;) {
        const QList<QByteArray> envelopes = readEnvelopes(socket, buffer, 1);
        // Nothing more was received, so the loop ends with null instead of waiting forever;
        // callers must check for it.
        if (envelopes.isEmpty())
            return nullptr;
        for (const QByteArray& envelope : envelopes) {
            std::shared_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(envelope));
            // The isResponse() check has to come before the cast, because only responses carry a
            // request id. An envelope that gives no message is passed over.
            if (message && message->isResponse()
                && static_cast<const Response&>(*message).requestId() == request.requestId())
                return message;
        }
    }
}

} // namespace

// One server process serves all tests, so they share its state and depend on their order, which Qt
// takes from the declarations: initTestCase() prepares storage, sessions and the suspension, the
// table sends the writes, and refusedWritesAreNotDone() looks at what they left behind. A new
// write in the table can therefore break a later test.
class tst_WebStatuses : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;
    // The CA file made here is what both curl and the binary client accept the server by.
    TestCertificates m_certificates;
    // Declared after m_home, so it is destroyed first, while the directory with the server's
    // storage still exists.
    std::unique_ptr<ServerProcess> m_server;
    // Read from the server's output in initTestCase(); url() is useless before that.
    quint16 m_port = 0;
    // Session ids from the web login by user id, for users 1 to 5. SuspendedSession has no entry
    // of its own, as it is no account but a second way to act as user 4.
    QMap<int, QString> m_sessionIds;
    // These ids are set while the storage is prepared, before the server starts, so the data
    // functions can already put them into their rows.
    qint64 m_messageId = 0;
    qint64 m_replyId = 0;
    qint64 m_attachmentId = 0;

    QString url(const QString& path) const { return QStringLiteral("https://127.0.0.1:%1/api/v1/%2").arg(m_port).arg(path); }

    // Suspended sends its name and password with each request, the others the session id from
    // their login. SuspendedSession is mapped to the session of user 4, so the same account can be
    // tried both ways: 6 looks up entry 4.
    CurlReply curlAs(int who, const QString& path, const QStringList& arguments = {}) const
    {
        const QString authorization =
            who == Suspended
                ? QStringLiteral("Basic ") + QString::fromLatin1((QStringLiteral("user4:") + kStatusesPassword).toUtf8().toBase64())
                : QStringLiteral("Bearer ") + m_sessionIds.value(who == SuspendedSession ? int(Suspended) : who);
        return runCurl(m_certificates.caCertificateFile(), url(path),
                       QStringList{QStringLiteral("-H"), QStringLiteral("Authorization: ") + authorization} + arguments);
    }

    // Gives an empty string when the login is refused or the reply is not JSON, which the caller
    // has to check.
    QString login(const QString& userName) const
    {
        const CurlReply reply = runCurl(m_certificates.caCertificateFile(), url(QStringLiteral("login")),
                                        postForStatus(QStringLiteral("{\"userName\":\"%1\",\"password\":\"%2\"}").arg(userName, kStatusesPassword)));
        return reply.json().value(QStringLiteral("userSessionId")).toString();
    }

    // The texts of room 10's top-level messages, or of the comments of the message.
    QStringList texts(const QString& path) const
    {
        // Read as the administrator, who is a member of room 10, and kept in the order of the
        // reply.
        QStringList found;
        for (const QJsonValue& message : curlAs(Admin, path).json().value(QStringLiteral("messages")).toArray())
            found.append(message[QStringLiteral("text")].toString());
        return found;
    }

    // A binary client logged in as the user.
    std::unique_ptr<QSslSocket> binaryClient(const QString& userName, QByteArray& buffer) const
    {
        // If the CA file yields no certificate, value(0) passes a null certificate instead of
        // failing on an empty list.
        std::unique_ptr<QSslSocket> socket =
            connectTlsClient(m_port, QSslCertificate::fromPath(m_certificates.caCertificateFile()).value(0));
        if (!socket)
            return nullptr;
        // The handshake and the login use the request ids 1 and 2, so the next request on the
        // returned socket takes 3.
        const auto handshake = ask(socket.get(), buffer, HandshakeRequest(1, 21, HostPort(), {1}));
        const auto login = std::dynamic_pointer_cast<LoginResponse>(
            ask(socket.get(), buffer, LoginRequest(2, userName, kStatusesPassword, ClientType::LinuxDesktop, QString(), false)));
        // A missing answer, one of another type or a refused login all give null, so a returned
        // socket is a logged-in one.
        if (!handshake || !login || login->status() != LoginResponseStatus::Success)
            return nullptr;
        return socket;
    }

private Q_SLOTS:
    // The order is essential: the storage is filled before the process opens it, all users log in
    // while their accounts are active, and only then is user 4 suspended.
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        QVERIFY(m_certificates.make(m_home.filePath(QStringLiteral("certificates"))));
        const QString storage = m_home.filePath(QStringLiteral("storage"));
        QVERIFY(prepareStorage(storage, m_certificates, [this](Engine* engine) {
            // Ends at Spare, which is 5; SuspendedSession is 6 and must not become an account.
            // Only user 1 gets the administrator flag.
            for (int id = Admin; id <= Spare; ++id)
                engine->userEngine()->createUser(User(id, QStringLiteral("user%1").arg(id), PasswordHash::make(kStatusesPassword),
                                                      UserStatus::Active, id == Admin, UserProperties(), 1, 1));
            QList<UserToRoomRelation> members;
            // User 3 is left out, which makes it the outsider in the rows below.
            for (qint64 id : {Admin, Member, Suspended, Spare})
                members.append(UserToRoomRelation(id, kRoomId, UserToRoomRelationProperties()));
            engine->roomEngine()->createRoom(
                Room(kRoomId, RoomType::Public, QStringLiteral("room10"), RoomProperties(), 1, 1), members);
            TextMessageEngine* messages = engine->textMessageEngine();
            // Both texts come back in refusedWritesAreNotDone(), which accepts "first" and "reply"
            // as the only ones that the table did not write.
            m_messageId = messages->createTextMessage(Member, kRoomId, 0, TextMessageType::Regular,
                                                      TextMarkupType::TextPlain, QStringLiteral("first"), {});
            m_replyId = messages->createTextMessage(Member, kRoomId, m_messageId, TextMessageType::Regular,
                                                    TextMarkupType::TextPlain, QStringLiteral("reply"), {});
            AttachmentEngine* attachments = engine->attachmentEngine();
            // Only the record exists, with no content written for it; the table asks for the
            // attachment's JSON and not for its file.
            m_attachmentId = attachments->createAttachment(m_messageId, QStringLiteral("a.txt"), 3).attachmentId();
            attachments->updateAttachmentState(m_attachmentId, AttachmentState::ReadyForDownloadFromServerToClient);
        }));
        m_server = std::make_unique<ServerProcess>(m_home.path());
        m_server->start(ServerProcess::listenOn(storage));
        // The output is searched for the port only after this line has appeared.
        QVERIFY2(m_server->waitForOutput(QStringLiteral("Waiting for incoming connections.")), qPrintable(m_server->output()));
        const QRegularExpressionMatch bound =
            QRegularExpression(QStringLiteral("bound to 127\\.0\\.0\\.1:(\\d+)")).match(m_server->output());
        QVERIFY2(bound.hasMatch(), qPrintable(m_server->output()));
        m_port = quint16(bound.captured(1).toUInt());
        for (int id = Admin; id <= Spare; ++id) {
            // User 4 has to log in here, since a suspended account is refused at login and could
            // get no session later.
            m_sessionIds[id] = login(QStringLiteral("user%1").arg(id));
            QVERIFY(!m_sessionIds[id].isEmpty());
        }

        // The administrator suspends user 4 over the binary protocol; its web session lives on.
        QByteArray buffer;
        const std::unique_ptr<QSslSocket> admin = binaryClient(QStringLiteral("user1"), buffer);
        QVERIFY(admin);
        // Request id 3, as the login of this connection has used 1 and 2.
        const auto suspended = ask(admin.get(), buffer, SetUserStatusRequest(3, Suspended, UserStatus::Suspended));
        QVERIFY(suspended);
        // A default-constructed ResponseError stands for no error, so equality means that the
        // suspension was accepted.
        QCOMPARE(static_cast<const Response&>(*suspended).error(), ResponseError());
        // Until its sessions end the account is refused by its status, after that by its session.
        for (int attempt = 0; attempt < 300; ++attempt) {
            // At most 300 tries with 100 ms between them, about 30 seconds plus the time of the
            // curl runs. The wait ends as soon as the error text changes, and the rows that expect
            // the ended session need that change to have happened.
            const CurlReply status = curlAs(SuspendedSession, QStringLiteral("status"));
            QCOMPARE(status.status, 401);
            // For a session the name stands here without quotes; the refusal by password, used in
            // the table, puts user4 in quotes.
            if (status.json().value(QStringLiteral("errorText")) != QLatin1String("User status must be active for user user4"))
                break;
            QTest::qWait(100);
        }
    }

    void cleanupTestCase()
    {
        // Qt calls this even if initTestCase() stopped early, in which case there may be no server
        // yet.
        if (m_server)
            QVERIFY(m_server->signalAndWait(SIGTERM));
    }

    // The rows run in the order in which they are added, and some depend on it. An empty errorText
    // means that the reply must have none.
    void everyRouteSaysWhatHappened_data()
    {
        QTest::addColumn<int>("who");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("errorText");

        const QString suspendedText = QStringLiteral("User status must be active for user \"user4\"");
        // The same answer is expected for a session ended by the suspension and for one ended by
        // logging out.
        const QString endedSession = QStringLiteral("Wrong Bearer, please renew Web API Access Token");
        // The answer to an outsider who reads or marks a message as read; posting, commenting and
        // sharing are refused with the short text instead.
        const QString outsideRoom =
            QStringLiteral("Permission denied: UserToRoomRelation not found by userId=3 and roomId=10.");
        // Twenty nines exceed even the unsigned 64-bit maximum, 18446744073709551615, so the id
        // cannot be converted and has to be refused rather than wrapped to some other id.
        const QString tooLong = QStringLiteral("99999999999999999999");
        const QString badId = QStringLiteral("The id in the request path is not a 64-bit number: ") + tooLong;
        const QString message = QString::number(m_messageId);
        const QString attachment = QString::number(m_attachmentId);
        // The values must be streamed in the order and with the exact types of the columns above;
        // going through one function keeps every row consistent.
        const auto row = [](const char* name, int who, const QString& path, const QStringList& arguments, int status,
                            const QString& errorText) {
            QTest::newRow(name) << who << path << arguments << status << errorText;
        };

        // The only route here that needs administrator rights. A member is known but not allowed,
        // hence 403; a suspended account is not accepted at all, hence 401.
        row("health: admin", Admin, QStringLiteral("server-health"), {}, 200, QString());
        row("health: not an admin", Member, QStringLiteral("server-health"), {}, 403,
            QStringLiteral("Permission denied: Admin rights required."));
        row("health: suspended", Suspended, QStringLiteral("server-health"), {}, 401, suspendedText);

        row("rooms: member", Member, QStringLiteral("rooms"), {}, 200, QString());
        row("rooms: suspended", Suspended, QStringLiteral("rooms"), {}, 401, suspendedText);
        row("users: member", Member, QStringLiteral("users"), {}, 200, QString());
        row("users: suspended", Suspended, QStringLiteral("users"), {}, 401, suspendedText);
        row("status: member", Member, QStringLiteral("status"), {}, 200, QString());
        row("status: suspended", Suspended, QStringLiteral("status"), {}, 401, suspendedText);
        row("status: suspended account's session", SuspendedSession, QStringLiteral("status"), {}, 401, endedSession);

        row("messages: member", Member, QStringLiteral("rooms/10/messages"), {}, 200, QString());
        row("messages: outsider", Outsider, QStringLiteral("rooms/10/messages"), {}, 403, outsideRoom);
        row("messages: suspended", Suspended, QStringLiteral("rooms/10/messages"), {}, 401, suspendedText);
        // User 2 is not in room 99 either, but the missing room is reported first: 404, not 403.
        row("messages: missing room", Member, QStringLiteral("rooms/99/messages"), {}, 404,
            QStringLiteral("Room not found by roomId=99."));
        row("messages: limit not a number", Member, QStringLiteral("rooms/10/messages?limit=abc"), {}, 400,
            QStringLiteral("Wrong value of the query parameter \"limit\": abc"));
        // 4294967296 is 2 to the power of 32. Cut to 32 bits it would turn into 0, so the row
        // makes sure that the value is refused and not truncated.
        row("messages: limit beyond 32 bits", Member, QStringLiteral("rooms/10/messages?limit=4294967296"), {}, 400,
            QStringLiteral("Wrong value of the query parameter \"limit\": 4294967296"));
        row("messages: cursor not a number", Member, QStringLiteral("rooms/10/messages?cursor=x"), {}, 400,
            QStringLiteral("Wrong value of the query parameter \"cursor\": x"));
        row("messages: id too long", Member, QStringLiteral("rooms/%1/messages").arg(tooLong), {}, 400, badId);

        row("comments: member", Member, QStringLiteral("messages/%1/comments").arg(message), {}, 200, QString());
        row("comments: outsider", Outsider, QStringLiteral("messages/%1/comments").arg(message), {}, 403, outsideRoom);
        row("comments: suspended", Suspended, QStringLiteral("messages/%1/comments").arg(message), {}, 401, suspendedText);
        row("comments: missing message", Member, QStringLiteral("messages/999/comments"), {}, 404,
            QStringLiteral("TextMessage not found by textMessageId=999."));
        // -2 is a number, but not an allowed limit: of the negative values tst_WebRoutes uses -1
        // for no limit, and this one gets the same error as text.
        row("comments: limit not a number", Member, QStringLiteral("messages/%1/comments?limit=-2").arg(message), {}, 400,
            QStringLiteral("Wrong value of the query parameter \"limit\": -2"));

        // The texts matter for refusedWritesAreNotDone(): a write that succeeds must end in "by
        // member", and a refused one must not. New rows that post, comment or share have to follow
        // this.
        row("post: member", Member, QStringLiteral("rooms/10/messages"), content(QStringLiteral("posted by member")), 200,
            QString());
        row("post: outsider", Outsider, QStringLiteral("rooms/10/messages"), content(QStringLiteral("posted by outsider")),
            403, QStringLiteral("Permission denied."));
        row("post: suspended", Suspended, QStringLiteral("rooms/10/messages"),
            content(QStringLiteral("posted by suspended")), 401, suspendedText);
        row("post: suspended account's session", SuspendedSession, QStringLiteral("rooms/10/messages"),
            content(QStringLiteral("posted by suspended session")), 401, endedSession);
        row("post: missing room", Member, QStringLiteral("rooms/99/messages"), content(QStringLiteral("posted nowhere")),
            404, QStringLiteral("Room not found by roomId=99."));
        // The body is checked in three steps, each with its own error: it must parse, it must be
        // an object, and "content" must be a string.
        row("post: not JSON", Member, QStringLiteral("rooms/10/messages"), postForStatus(QStringLiteral("posted as text")), 400,
            QStringLiteral("JSON Parse Error: illegal value"));
        row("post: not an object", Member, QStringLiteral("rooms/10/messages"), postForStatus(QStringLiteral("[\"x\"]")), 400,
            QStringLiteral("The request body must be a JSON object"));
        row("post: content not a text", Member, QStringLiteral("rooms/10/messages"), postForStatus(QStringLiteral("{\"content\":5}")),
            400, QStringLiteral("The member \"content\" must be a text"));

        const QString comments = QStringLiteral("messages/%1/comments").arg(message);
        row("comment: member", Member, comments, content(QStringLiteral("comment by member")), 200, QString());
        row("comment: outsider", Outsider, comments, content(QStringLiteral("comment by outsider")), 403,
            QStringLiteral("Permission denied."));
        row("comment: suspended", Suspended, comments, content(QStringLiteral("comment by suspended")), 401, suspendedText);
        row("comment: missing message", Member, QStringLiteral("messages/999/comments"),
            content(QStringLiteral("comment on nothing")), 404, QStringLiteral("TextMessage not found by textMessageId=999."));
        // Comments go one level deep only. The reply is a comment itself, so it is refused as a
        // parent with 400, although it exists.
        row("comment: under a comment", Member, QStringLiteral("messages/%1/comments").arg(m_replyId),
            content(QStringLiteral("comment on a comment")), 400,
            QStringLiteral("Top level TextMessage expected by textMessageId=%1.").arg(m_replyId));
        row("comment: content not a text", Member, comments, postForStatus(QStringLiteral("{\"content\":[]}")), 400,
            QStringLiteral("The member \"content\" must be a text"));

        // Only the member's request may leave a mark; refusedWritesAreNotDone() compares the list
        // of readers with exactly that one user.
        const QString read = QStringLiteral("messages/%1/read").arg(message);
        row("read: member", Member, read, postForStatus(QString()), 200, QString());
        row("read: outsider", Outsider, read, postForStatus(QString()), 403, outsideRoom);
        row("read: suspended", Suspended, read, postForStatus(QString()), 401, suspendedText);
        row("read: missing message", Member, QStringLiteral("messages/999/read"), postForStatus(QString()), 404,
            QStringLiteral("TextMessage not found by textMessageId=999."));
        row("read: id too long", Member, QStringLiteral("messages/%1/read").arg(tooLong), postForStatus(QString()), 400, badId);

        row("share: member", Member, QStringLiteral("share-files?roomId=10"), sharedText(QStringLiteral("shared by member")),
            200, QString());
        row("share: outsider", Outsider, QStringLiteral("share-files?roomId=10"),
            sharedText(QStringLiteral("shared by outsider")), 403, QStringLiteral("Permission denied."));
        row("share: suspended", Suspended, QStringLiteral("share-files?roomId=10"),
            sharedText(QStringLiteral("shared by suspended")), 401, suspendedText);
        row("share: missing room", Member, QStringLiteral("share-files?roomId=99"),
            sharedText(QStringLiteral("shared nowhere")), 404, QStringLiteral("Room not found by roomId=99."));
        // Without a roomId there is nowhere to post, which is an error of the request and not an
        // empty success.
        row("share: no room", Member, QStringLiteral("share-files"), sharedText(QStringLiteral("shared without room")), 400,
            QStringLiteral("Room ID required"));

        row("attachment: member", Member, QStringLiteral("attachments/") + attachment, {}, 200, QString());
        row("attachment: outsider", Outsider, QStringLiteral("attachments/") + attachment, {}, 403, outsideRoom);
        row("attachment: suspended", Suspended, QStringLiteral("attachments/") + attachment, {}, 401, suspendedText);
        row("attachment: missing", Member, QStringLiteral("attachments/999"), {}, 404,
            QStringLiteral("Attachment not found by attachmentId=999."));
        row("attachment: id too long", Member, QStringLiteral("attachments/") + tooLong, {}, 400, badId);

        // The successful reply is an image and not JSON, so the test stops after its status.
        row("thumbnail: member", Member, QStringLiteral("users/2/thumbnail.jpg"), {}, 200, QString());
        row("thumbnail: suspended", Suspended, QStringLiteral("users/2/thumbnail.jpg"), {}, 401, suspendedText);
        row("thumbnail: missing user", Member, QStringLiteral("users/99/thumbnail.jpg"), {}, 404,
            QStringLiteral("User not found by userId=99."));
        row("thumbnail: id too long", Member, QStringLiteral("users/%1/thumbnail.jpg").arg(tooLong), {}, 400, badId);

        row("logout: suspended", Suspended, QStringLiteral("logout"), postForStatus(QString()), 401, suspendedText);
        // Order matters: the logout ends the session, and the next row uses the same id again to
        // show that it is refused. User 5 exists for this, so the sessions of the other users stay
        // valid.
        row("logout: spare session", Spare, QStringLiteral("logout"), postForStatus(QString()), 200, QString());
        row("logout: ended session", Spare, QStringLiteral("status"), {}, 401, endedSession);
    }

    void everyRouteSaysWhatHappened()
    {
        QFETCH(int, who);
        QFETCH(QString, path);
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, errorText);
        const CurlReply reply = curlAs(who, path, arguments);
        // Written with QVERIFY2 so that a failure prints the whole reply and not just two numbers.
        QVERIFY2(reply.status == status, reply.head + reply.body);
        if (path.endsWith(QLatin1String("thumbnail.jpg")) && status == 200)
            return;
        const QJsonObject json = reply.json();
        // The body repeats the HTTP status, and the two must agree. A missing errorText reads as
        // an empty string, which matches the success rows.
        QCOMPARE(json.value(QStringLiteral("httpStatusCode")).toInt(), status);
        QCOMPARE(json.value(QStringLiteral("errorText")).toString(), errorText);
    }

    void loginSaysWhatHappened_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("errorText");
        QTest::newRow("success") << QStringLiteral("{\"userName\":\"user2\",\"password\":\"%1\"}").arg(kStatusesPassword) << 200
                                 << QString();
        QTest::newRow("wrong password") << QStringLiteral("{\"userName\":\"user2\",\"password\":\"x\"}") << 401
                                        << QStringLiteral("The username or password is invalid.");
        // The password is right, yet the answer equals that for a wrong one, so the reply does not
        // tell that the account is suspended.
        QTest::newRow("suspended") << QStringLiteral("{\"userName\":\"user4\",\"password\":\"%1\"}").arg(kStatusesPassword) << 401
                                   << QStringLiteral("The username or password is invalid.");
        QTest::newRow("not JSON") << QStringLiteral("user2") << 400 << QStringLiteral("JSON Parse Error: illegal value");
        QTest::newRow("name not a text") << QStringLiteral("{\"userName\":2,\"password\":\"x\"}") << 400
                                         << QStringLiteral("The member \"userName\" must be a text");
        // A JSON null is present but no string, so it is refused as a wrong type with 400 and does
        // not count as a wrong password.
        QTest::newRow("password not a text") << QStringLiteral("{\"userName\":\"user2\",\"password\":null}") << 400
                                             << QStringLiteral("The member \"password\" must be a text");
    }

    void loginSaysWhatHappened()
    {
        QFETCH(QString, body);
        QFETCH(int, status);
        QFETCH(QString, errorText);
        // Called without curlAs(), because a login request carries no Authorization header.
        const CurlReply reply = runCurl(m_certificates.caCertificateFile(), url(QStringLiteral("login")), postForStatus(body));
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.json().value(QStringLiteral("httpStatusCode")).toInt(), status);
        QCOMPARE(reply.json().value(QStringLiteral("errorText")).toString(), errorText);
    }

    void refusedWritesAreNotDone()
    {
        // Runs after the table: only the member's writes are there.
        const QStringList posted = texts(QStringLiteral("rooms/10/messages"));
        // Checked first, so that the loop below cannot pass on a list that lacks the permitted
        // writes. Run alone, without the table, this test fails here.
        QVERIFY2(posted.contains(QStringLiteral("posted by member")), qPrintable(posted.join(u'|')));
        QVERIFY2(posted.contains(QStringLiteral("shared by member")), qPrintable(posted.join(u'|')));
        // Only the prepared message and texts ending in "by member" are allowed. "posted by
        // outsider" or "posted nowhere" would fail and be printed.
        for (const QString& text : posted)
            QVERIFY2(text == QLatin1String("first") || text.endsWith(QLatin1String("by member")), qPrintable(text));
        const QStringList commented = texts(QStringLiteral("messages/%1/comments").arg(m_messageId));
        // Compared as a whole and in order: the prepared reply, then the one permitted comment, so
        // a refused or repeated comment shows up.
        QCOMPARE(commented, (QStringList{QStringLiteral("reply"), QStringLiteral("comment by member")}));
        // The table tried to comment on this reply and got 400; the list must have stayed empty.
        const QStringList underReply = texts(QStringLiteral("messages/%1/comments").arg(m_replyId));
        QVERIFY(underReply.isEmpty());

        QList<qint64> readers;
        const QJsonArray messages = curlAs(Admin, QStringLiteral("rooms/10/messages")).json()[QStringLiteral("messages")].toArray();
        for (const QJsonValue& message : messages) {
            // Other messages may carry marks of their own; only the one that the table marked as
            // read counts here.
            if (message[QStringLiteral("messageId")].toInteger() != m_messageId)
                continue;
            for (const QJsonValue& mark : message[QStringLiteral("readTimestamps")].toArray())
                readers.append(mark[QStringLiteral("userId")].toInteger());
        }
        // Exactly one reader: the refused requests of the outsider and the suspended user have
        // left no mark.
        QCOMPARE(readers, QList<qint64>{Member});
    }

    // Sends the same kind of post as the table's outsider row, but over the binary protocol, where
    // the refusal is a response with an error inside and there is no HTTP status.
    void theBinaryProtocolAnswersTheSameRefusalAsBefore()
    {
        QByteArray buffer;
        const std::unique_ptr<QSslSocket> outsider = binaryClient(QStringLiteral("user3"), buffer);
        QVERIFY(outsider);
        // The cast gives null both for no answer and for an answer of another type, so the next
        // check covers the two cases.
        const auto answer = std::dynamic_pointer_cast<CreateTextMessageResponse>(
            ask(outsider.get(), buffer, CreateTextMessageRequest(3, kRoomId, 0, TextMessageType::Regular,
                                                                 TextMarkupType::TextPlain, QStringLiteral("binary"), {})));
        QVERIFY(answer);
        // The whole error is compared, its kind as well as its text, which is the same text that
        // the 403 reply carries.
        QCOMPARE(answer->error(), ResponseError::commonError(QStringLiteral("Permission denied.")));
    }
};

KORVEL_TEST_CLASS(tst_WebStatuses)
#include "tst_webstatuses.moc"
