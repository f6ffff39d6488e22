// The JSON API and static content over real TLS, with curl as the client: the entry's headers,
// OPTIONS, login and its cookie, every authentication error, routing, the welcome page and a web
// root folder.

#include <test_support/TestMain.h>

#include "WebFixture.h"

#include <korvel_server_core/sessions/UserSessionPool.h>

#include <engine/Engine.h>
#include <engine/TextMessageEngine.h>
#include <persistent_data_entities/TextMessage.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace
{

// The value has no colon, because basic() joins name and password with one, and no quote or
// backslash, because the login tests paste it unescaped into a JSON string.
const QString kApiPassword = QStringLiteral("Secret-1!");

// Returns a whole header line for curl's -H option. The pair is encoded as UTF-8 first and then as
// Base64. A colon inside the password is passed on as it is, which the "basic three pieces" row
// uses to send user2:a:b.
QString basic(const QString& userName, const QString& password)
{
    return QStringLiteral("Authorization: Basic ") + QString::fromLatin1((userName + QLatin1Char(':') + password).toUtf8().toBase64());
}

} // namespace

// Runs a fresh server fixture for every test function and data row, sends it requests through
// curl, and checks the reply's status, headers and body. Where the reply alone proves too little,
// a test also looks into the fixture's session pool or message engine. init() creates the three
// users that the tests name: user1 is the administrator, user2 an ordinary user, and user3 is
// suspended. The _data functions hold the cases, and a few rows carry markers that the matching
// test function translates before it calls curl.
class tst_WebApi : public QObject
{
    Q_OBJECT

private:
    // Set by init() and emptied by cleanup(), so sessions, messages and ids never carry over from
    // one row to the next. The web root test swaps it for another fixture halfway through.
    std::unique_ptr<WebFixture> m_web;

    // Header names are looked up in lower case, although the server writes them capitalised. A
    // failed check returns only from this helper: the failure is recorded, but the calling test
    // goes on with its next line.
    void checkEntryHeaders(const CurlReply& reply)
    {
        QCOMPARE(reply.headers.value(QStringLiteral("access-control-allow-headers")),
                 QStringLiteral("Authorization, Origin, X-Requested-With, Content-Type, Accept, X-Filter"));
        QCOMPARE(reply.headers.value(QStringLiteral("access-control-allow-methods")),
                 QStringLiteral("HEAD, GET, OPTIONS, POST, PUT, DELETE"));
        // Without this header a browser does not let scripts from another origin read the reply,
        // so its absence is part of what is tested.
        QVERIFY(!reply.headers.contains(QStringLiteral("access-control-allow-origin")));
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row. If the
    // readiness check fails, the test itself is not run.
    void init()
    {
        m_web = std::make_unique<WebFixture>();
        QVERIFY(m_web->isReady());
        // The third argument makes user 1 an administrator, which the "health as admin" row needs.
        // The fourth, false for user 3, makes that account inactive, so its correct password is
        // still refused.
        m_web->addUserWithPassword(1, kApiPassword, true);
        m_web->addUserWithPassword(2, kApiPassword);
        m_web->addUserWithPassword(3, kApiPassword, false, false);
    }

    // Also runs after a failed test, so the server of a failed row is gone before the next init()
    // builds another.
    void cleanup() { m_web.reset(); }

    // The request carries no credentials and an invented path, so a 200 here shows that OPTIONS is
    // answered before authentication and routing get a say.
    void optionsIsAnsweredAtOnceWithTheEntryHeadersOnly()
    {
        const CurlReply reply = m_web->curl(QStringLiteral("/api/v1/anything"), {QStringLiteral("-X"), QStringLiteral("OPTIONS")});
        // Compares the head byte for byte, so the order and spelling of the headers count, and an
        // added header fails the test just as a missing one does.
        QCOMPARE(reply.head, QByteArray("HTTP/1.1 200 OK\r\n"
                                        "Connection: close\r\n"
                                        "Access-Control-Allow-Headers: Authorization, Origin, X-Requested-With, "
                                        "Content-Type, Accept, X-Filter\r\n"
                                        "Access-Control-Allow-Methods: HEAD, GET, OPTIONS, POST, PUT, DELETE\r\n"
                                        "Cache-Control: private, max-age=0, s-maxage=0, no-cache, no-store\r\n"
                                        "Content-Length: 0\r\n\r\n"));
        QVERIFY(reply.body.isEmpty());
    }

    // Takes the session id from the login's JSON, checks that the cookie carries the same id, and
    // then uses it in both accepted forms to show that the session really exists on the server.
    void loginSetsTheSessionCookieAndStatusShowsTheSession()
    {
        const CurlReply reply = m_web->curl(QStringLiteral("/api/v1/login"),
                                            {QStringLiteral("--data-binary"),
                                             QStringLiteral("{\"userName\":\"user2\",\"password\":\"%1\"}").arg(kApiPassword)});
        QCOMPARE(reply.status, 200);
        checkEntryHeaders(reply);
        QCOMPARE(reply.headers.value(QStringLiteral("content-type")), QStringLiteral("application/json"));
        const QJsonObject json = reply.json();
        QCOMPARE(json.value(QStringLiteral("httpStatusCode")).toInt(), 200);
        QCOMPARE(json.value(QStringLiteral("userId")).toInteger(), 2);
        const QString sessionId = json.value(QStringLiteral("userSessionId")).toString();
        // 64 lower-case hex digits stand for 32 bytes. An id with capital letters would fail.
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(sessionId).hasMatch());
        // The whole value is compared, including the last semicolon. Path keeps browsers from
        // sending the cookie with requests outside /api/v1, Secure keeps it off plain HTTP,
        // HttpOnly hides it from page scripts, and SameSite=Strict withholds it from requests
        // started by other sites.
        QCOMPARE(reply.headers.value(QStringLiteral("set-cookie")),
                 QStringLiteral("KorvelUserSessionId=%1;Path=/api/v1;Secure;HttpOnly;SameSite=Strict;").arg(sessionId));
        // Indented, keys sorted.
        QVERIFY(reply.body.startsWith("{\n    \"httpStatusCode\": 200,\n    \"userId\": 2,\n    \"userSessionId\""));

        const QString cookie = QStringLiteral("KorvelUserSessionId=") + sessionId;
        // The same id goes once as a cookie and once as a bearer token. The second form is written
        // in lower case on purpose: header name and scheme must be recognised in any case, while
        // the cookie's name must match exactly, as the "cookie of another case" row shows.
        for (const QStringList& credentials :
             {QStringList{QStringLiteral("--cookie"), cookie},
              QStringList{QStringLiteral("-H"), QStringLiteral("authorization: bearer ") + sessionId}}) {
            const CurlReply status = m_web->curl(QStringLiteral("/api/v1/status"), credentials);
            QCOMPARE(status.status, 200);
            QCOMPARE(status.json().value(QStringLiteral("userSessionId")).toString(), sessionId);
            QCOMPARE(status.json().value(QStringLiteral("userId")).toInteger(), 2);
            // Only the login hands out the cookie; a request that uses an existing session must
            // not set it again.
            QVERIFY(!status.headers.contains(QStringLiteral("set-cookie")));
        }
        // Basic credentials authenticate this one request without a session id to show. A missing
        // key and an empty value both read as an empty string here, so either passes.
        const CurlReply byBasic = m_web->curl(QStringLiteral("/api/v1/status"),
                                              {QStringLiteral("-H"), basic(QStringLiteral("user2"), kApiPassword)});
        QCOMPARE(byBasic.status, 200);
        QCOMPARE(byBasic.json().value(QStringLiteral("userSessionId")).toString(), QString());
    }

    // The first three rows expect the same text, so the reply does not tell whether the name, the
    // password or the account's status was at fault. A body that cannot be parsed is a 400,
    // because no credentials were read from it.
    void failedLoginIs401WithAnEmptyCookie_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("errorText");
        QTest::newRow("wrong password") << QStringLiteral("{\"userName\":\"user2\",\"password\":\"nope\"}") << 401
                                        << QStringLiteral("The username or password is invalid.");
        QTest::newRow("no such user") << QStringLiteral("{\"userName\":\"nobody\",\"password\":\"x\"}") << 401
                                      << QStringLiteral("The username or password is invalid.");
        // The password is the right one, so only the account's status can cause this refusal.
        QTest::newRow("suspended") << QStringLiteral("{\"userName\":\"user3\",\"password\":\"%1\"}").arg(kApiPassword) << 401
                                   << QStringLiteral("The username or password is invalid.");
        QTest::newRow("not JSON") << QStringLiteral("user2 please") << 400 << QStringLiteral("JSON Parse Error: illegal value");
    }

    void failedLoginIs401WithAnEmptyCookie()
    {
        QFETCH(QString, body);
        QFETCH(int, status);
        QFETCH(QString, errorText);
        const CurlReply reply = m_web->curl(QStringLiteral("/api/v1/login"), {QStringLiteral("--data-binary"), body});
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.json().value(QStringLiteral("httpStatusCode")).toInt(), status);
        QCOMPARE(reply.json().value(QStringLiteral("errorText")).toString(), errorText);
        // A missing key reads as an empty string, so the comparison above cannot tell the two
        // apart. This line ties the key's presence to whether a text is expected.
        QCOMPARE(reply.json().contains(QStringLiteral("errorText")), !errorText.isEmpty());
        // An empty cookie with the same name and path replaces the one a browser may still hold
        // from an earlier session. The 400 row is left out, so nothing is required of its cookie.
        if (status == 401)
            QCOMPARE(reply.headers.value(QStringLiteral("set-cookie")),
                     QStringLiteral("KorvelUserSessionId=;Path=/api/v1;Secure;HttpOnly;SameSite=Strict;"));
        // The fixture is new for each row, so any count above zero would be a session left behind
        // by the failed login.
        QCOMPARE(m_web->sessions()->userSessionCount(), 0);
    }

    // Credentials that are missing or cannot be read give 400; credentials that were read but do
    // not hold give 401. The one row that crosses this line is "basic three pieces", a matter of
    // form that is still answered with 401.
    void authenticationErrors_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("errorText");
        const auto header = [](const QString& value) { return QStringList{QStringLiteral("-H"), value}; };
        QTest::newRow("nothing") << QStringList() << 400
                                 << QStringLiteral("The Authorization HTTP-header or KorvelUserSessionId cookie expected");
        QTest::newRow("malformed") << header(QStringLiteral("Authorization: Bearer")) << 400
                                   << QStringLiteral("Malformed the Authorization HTTP-header value");
        QTest::newRow("scheme") << header(QStringLiteral("Authorization: Digest abc")) << 400
                                << QStringLiteral("Unsupported Authorization scheme: Digest");
        // Three digits cannot form whole bytes, whereas zz in the next row has an even length but
        // no hex digits. Both must end in the same message.
        QTest::newRow("odd hex") << header(QStringLiteral("Authorization: Bearer abc")) << 400
                                 << QStringLiteral("The Bearer must be in hex format");
        QTest::newRow("not hex") << header(QStringLiteral("Authorization: Bearer zz")) << 400
                                 << QStringLiteral("The Bearer must be in hex format");
        // 00ff is valid hex and so passes the format check; it fails only because no session has
        // that id.
        QTest::newRow("unknown bearer") << header(QStringLiteral("Authorization: Bearer 00ff")) << 401
                                        << QStringLiteral("Wrong Bearer, please renew Web API Access Token");
        QTest::newRow("expired cookie") << QStringList{QStringLiteral("--cookie"), QStringLiteral("KorvelUserSessionId=00ff")}
                                        << 401 << QStringLiteral("Wrong Bearer, please renew Web API Access Token");
        // Differs from the real name in the first letter alone. The cookie is then not seen at
        // all, and the reply is the one for a request without credentials.
        QTest::newRow("cookie of another case") << QStringList{QStringLiteral("--cookie"), QStringLiteral("korveluserSessionId=00ff")}
                                                << 400
                                                << QStringLiteral("The Authorization HTTP-header or KorvelUserSessionId cookie expected");
        // Had the cookie been used, its unknown id would have given 401. The 400 for a malformed
        // header proves that the header is looked at first and that there is no falling back to
        // the cookie.
        QTest::newRow("header beats cookie") << (header(QStringLiteral("Authorization: Bearer"))
                                                 << QStringLiteral("--cookie") << QStringLiteral("KorvelUserSessionId=00ff"))
                                             << 400 << QStringLiteral("Malformed the Authorization HTTP-header value");
        // Decodes to user2:a:b, which falls into three pieces. It is refused for its form, before
        // a:b is tried as a password.
        QTest::newRow("basic three pieces") << header(basic(QStringLiteral("user2"), QStringLiteral("a:b"))) << 401
                                            << QStringLiteral("Invalid authentication parameters");
        QTest::newRow("basic no user") << header(basic(QStringLiteral("ghost"), kApiPassword)) << 401
                                       << QStringLiteral("No such user \"ghost\"");
        QTest::newRow("basic password") << header(basic(QStringLiteral("user2"), QStringLiteral("wrong"))) << 401
                                        << QStringLiteral("Invalid password");
        QTest::newRow("basic suspended") << header(basic(QStringLiteral("user3"), kApiPassword)) << 401
                                         << QStringLiteral("User status must be active for user \"user3\"");
        // This row's name is also a switch: authenticationErrors() compares it to choose the login
        // path, so it has to be renamed in both places. It shows that a GET there is treated like
        // any other request that needs credentials.
        QTest::newRow("GET on login") << QStringList() << 400
                                      << QStringLiteral("The Authorization HTTP-header or KorvelUserSessionId cookie expected");
    }

    void authenticationErrors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, errorText);
        const QString path = QString::fromLatin1(QTest::currentDataTag()) == QLatin1String("GET on login")
                                 ? QStringLiteral("/api/v1/login")
                                 : QStringLiteral("/api/v1/status");
        // The expected log line must be announced before the request that causes it. An announced
        // message that never arrives fails the test, so this is done only for the two rows with
        // bad hex.
        if (errorText == QLatin1String("The Bearer must be in hex format"))
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^Wrong hexEncoded arg: length \\d+$")));
        const CurlReply reply = m_web->curl(path, arguments);
        QCOMPARE(reply.status, status);
        checkEntryHeaders(reply);
        // Comparing the whole object means that the reply may hold these two keys and nothing
        // more.
        QCOMPARE(reply.json(), (QJsonObject{{QStringLiteral("httpStatusCode"), status},
                                            {QStringLiteral("errorText"), errorText}}));
    }

    // The "body" column holds the expected errorText, not the reply's full body. Arguments go to
    // curl as they are, except for the single word user2, which is a marker for routing().
    void routing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::newRow("other version") << QStringLiteral("/api/v2/status") << QStringList() << 400
                                       << QStringLiteral("Wrong request path");
        QTest::newRow("wrong method") << QStringLiteral("/api/v1/status") << QStringList{QStringLiteral("-X"), QStringLiteral("POST")}
                                      << 400 << QStringLiteral("Wrong request path");
        QTest::newRow("no route") << QStringLiteral("/api/v1/rooms/x/messages") << QStringList() << 400
                                  << QStringLiteral("Wrong request path");
        // The path has the right shape, but the number, about 1e20, is beyond the 64-bit limit of
        // about 9.2e18. It gets a message of its own, while the x in the row above matches no
        // route.
        QTest::newRow("id out of range") << QStringLiteral("/api/v1/rooms/99999999999999999999/messages") << QStringList()
                                         << 400
                                         << QStringLiteral("The id in the request path is not a 64-bit number: "
                                                           "99999999999999999999");
        QTest::newRow("health as admin") << QStringLiteral("/api/v1/server-health") << QStringList() << 200 << QString();
        QTest::newRow("health as user") << QStringLiteral("/api/v1/server-health")
                                        << QStringList{QStringLiteral("user2")} << 403
                                        << QStringLiteral("Permission denied: Admin rights required.");
    }

    void routing()
    {
        QFETCH(QString, path);
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, body);
        QString user = QStringLiteral("user1");
        // Turns the marker into a change of user and removes it, since curl would otherwise take
        // user2 for a second address. The refusal is logged twice, as critical and as warning, and
        // both lines are announced before the request.
        if (arguments == QStringList{QStringLiteral("user2")}) {
            user = QStringLiteral("user2");
            arguments.clear();
            QTest::ignoreMessage(QtCriticalMsg, QRegularExpression(QStringLiteral("^Permission denied for ServerHealthRequest ;")));
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Permission denied, operation")));
        }
        // Valid credentials go with every row, so a 400 comes from the path or method and not from
        // authentication.
        const CurlReply reply = m_web->curl(path, QStringList{QStringLiteral("-H"), basic(user, kApiPassword)} + arguments);
        QCOMPARE(reply.status, status);
        checkEntryHeaders(reply);
        QCOMPARE(reply.json().value(QStringLiteral("errorText")).toString(), body);
        if (status == 200)
            QVERIFY(reply.json().contains(QStringLiteral("serverVersion")));
    }

    // Each row spoils one thing in a form that is otherwise acceptable as far as the check under
    // test. The test adds no rooms, so these errors must come before the room ids are looked up.
    void shareFilesRefusesBadFormsBeforeAnyRoomIsTouched_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QString>("errorText");
        // The unusual capitals and the charset parameter are deliberate: the rows about hashes get
        // past the message check only if the server still recognises this part as JSON.
        const QString json = QStringLiteral("message={\"content\":\"hi\"};type=Application/JSON; charset=utf-8");
        // Two placeholders filled at different times: the rows put in the hash, the test function
        // the file's path. Rows must call arg() with both values at once, giving "%1" for itself.
        // Two chained calls would put the hash where the path belongs, because the second call
        // would replace the restored %1.
        const QString file = QStringLiteral("file=@%1;filename=a.txt;headers=\"Content-SHA1: %2\"");
        const QString sha1 = QStringLiteral("8843d7f92416211de9ebb963ff4ce28125932878"); // "foobar"
        QTest::newRow("no room") << QString() << QStringList{json} << QStringLiteral("Room ID required");
        QTest::newRow("room not a number") << QStringLiteral("?roomId=x") << QStringList{json}
                                           << QStringLiteral("Room ID required");
        // An empty part list makes the test post the plain body x instead of a multipart form.
        QTest::newRow("not multipart") << QStringLiteral("?rid=10") << QStringList() << QStringLiteral("Empty request body");
        QTest::newRow("no message part") << QStringLiteral("?roomId=10") << QStringList{QStringLiteral("message=hi")}
                                         << QStringLiteral("Message part not found");
        QTest::newRow("not JSON") << QStringLiteral("?roomId=10")
                                  << QStringList{QStringLiteral("message={x;type=application/json")}
                                  << QStringLiteral("JSON Parse Error: ");
        QTest::newRow("no hash") << QStringLiteral("?roomId=10")
                                 << QStringList{json, QStringLiteral("file=@%1;filename=a.txt")}
                                 << QStringLiteral("Attachment hash required");
        QTest::newRow("short hash") << QStringLiteral("?roomId=10") << QStringList{json, file.arg(QStringLiteral("%1"), sha1.left(39))}
                                    << QStringLiteral("Attachment hash required");
        // Exactly 40 characters, but the last is not a hex digit, so a check of the length alone
        // would let it through.
        QTest::newRow("hash not hex") << QStringLiteral("?roomId=10")
                                      << QStringList{json, file.arg(QStringLiteral("%1"), sha1.left(39) + QLatin1Char('g'))}
                                      << QStringLiteral("Attachment hash required");
        // The same file is sent twice, first with its true hash and then with a wrong one. One
        // mismatch must refuse the whole form, including the good file and both rooms.
        QTest::newRow("hash of other bytes") << QStringLiteral("?roomId=10&roomId=11")
                                             << QStringList{json, file.arg(QStringLiteral("%1"), sha1),
                                                            file.arg(QStringLiteral("%1"), QString(40, QLatin1Char('0')))}
                                             << QStringLiteral("Attachment hash mismatch");
    }

    void shareFilesRefusesBadFormsBeforeAnyRoomIsTouched()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, parts);
        QFETCH(QString, errorText);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("data.txt"));
        QFile data(path);
        QVERIFY(data.open(QIODevice::WriteOnly));
        data.write("foobar");
        data.close();
        QStringList arguments{QStringLiteral("-H"), basic(QStringLiteral("user1"), kApiPassword)};
        // --data and -F cannot be combined in one curl request, so this applies only when there
        // are no parts.
        if (parts.isEmpty())
            arguments << QStringLiteral("--data") << QStringLiteral("x");
        // Only file parts contain the placeholder. Calling arg() on a text without one would print
        // a Qt warning and change nothing.
        for (const QString& part : parts)
            arguments << QStringLiteral("-F") << (part.contains(QLatin1String("%1")) ? part.arg(path) : part);
        const CurlReply reply = m_web->curl(QStringLiteral("/api/v1/share-files") + query, arguments);
        QCOMPARE(reply.status, 400);
        // Compares only the beginning, because the "not JSON" row leaves the parser's own wording
        // open.
        QVERIFY2(reply.json().value(QStringLiteral("errorText")).toString().startsWith(errorText), reply.body.constData());
        // Message ids start at 1 in a new fixture, so a next id of 1 proves that the refused form
        // created no message.
        QCOMPARE(m_web->engine()->textMessageEngine()->nextTextMessageId(), qint64(1));
    }

    // User 2 belongs to room 10 but not to room 11, so the list must hold exactly one room. The
    // message is written straight into the engine by user 1, which leaves it unread for user 2
    // until the read request, and the count then drops from 1 to 0.
    void roomsUsersAndReadMarksOfTheRequestingUser()
    {
        m_web->addRoom(10, {1, 2});
        m_web->addRoom(11, {1});
        TextMessageEngine* messages = m_web->engine()->textMessageEngine();
        const qint64 messageId = messages->createTextMessage(1, 10, 0, TextMessageType::Regular, TextMarkupType::TextPlain,
                                                             QStringLiteral("unread"), TextMessageProperties());
        const QStringList asUser2{QStringLiteral("-H"), basic(QStringLiteral("user2"), kApiPassword)};

        const CurlReply rooms = m_web->curl(QStringLiteral("/api/v1/rooms"), asUser2);
        QCOMPARE(rooms.status, 200);
        const QJsonArray roomList = rooms.json().value(QStringLiteral("rooms")).toArray();
        QCOMPARE(roomList.size(), 1);
        QCOMPARE(roomList.at(0)[QStringLiteral("roomId")].toInteger(), 10);
        QCOMPARE(roomList.at(0)[QStringLiteral("roomType")].toString(), QStringLiteral("Public"));
        QCOMPARE(roomList.at(0)[QStringLiteral("displayName")].toString(), QStringLiteral("room10"));
        QCOMPARE(roomList.at(0)[QStringLiteral("unreadMessageCount")].toInt(), 1);

        const CurlReply users = m_web->curl(QStringLiteral("/api/v1/users"), asUser2);
        QCOMPARE(users.status, 200);
        QList<qint64> userIds;
        for (const QJsonValue& user : users.json().value(QStringLiteral("users")).toArray())
            userIds.append(user[QStringLiteral("userId")].toInteger());
        QVERIFY(userIds.contains(1) && userIds.contains(2));
        // Encoded Argon2 password hashes contain this word, so finding it would mean that the user
        // list gives out stored hashes.
        QVERIFY(!users.body.contains("argon2"));

        const CurlReply read = m_web->curl(QStringLiteral("/api/v1/messages/%1/read").arg(messageId),
                                           asUser2 + QStringList{QStringLiteral("-X"), QStringLiteral("POST")});
        QCOMPARE(read.status, 200);
        QCOMPARE(read.json(), (QJsonObject{{QStringLiteral("httpStatusCode"), 200}}));
        // Looks into the engine itself: the read mark must be stored under user 2, the one who
        // sent the request.
        QVERIFY(messages->findTextMessageByTextMessageId(messageId).properties().textMessageReadTimestamps().contains(2));
        const CurlReply after = m_web->curl(QStringLiteral("/api/v1/rooms"), asUser2);
        QCOMPARE(after.json().value(QStringLiteral("rooms")).toArray().at(0)[QStringLiteral("unreadMessageCount")].toInt(), 0);
    }

    void staticContentWithoutWebRoot_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contains");
        QTest::newRow("welcome") << QStringLiteral("/") << 200 << QByteArray("<h1>Welcome to Korvel Server</h1>");
        QTest::newRow("welcome by name") << QStringLiteral("/index.html") << 200
                                         << QByteArray("<p>Use the Korvel Client to connect normally to this Korvel Server.</p>");
        QTest::newRow("stylesheet") << QStringLiteral("/styles.css") << 200 << QByteArray("font-family: Verdana, sans-serif;");
        QTest::newRow("missing page") << QStringLiteral("/other.html") << 404 << QByteArray("Resource not found: /other.html");
        QTest::newRow("not static") << QStringLiteral("/picture.png") << 404 << QByteArray("Resource not found: /picture.png");
        // Without a version and a route behind it, /api is handled as static content and gets the
        // 404 page, not the JSON error that /api/v2/status gets.
        QTest::newRow("bare api") << QStringLiteral("/api") << 404 << QByteArray("Resource not found: /api");
    }

    // No credentials are sent, so these rows also show that static content is served without a
    // login.
    void staticContentWithoutWebRoot()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, contains);
        const CurlReply reply = m_web->curl(path, {QStringLiteral("--path-as-is")});
        QCOMPARE(reply.status, status);
        checkEntryHeaders(reply);
        QCOMPARE(reply.headers.value(QStringLiteral("cache-control")),
                 QStringLiteral("private, max-age=0, s-maxage=0, no-cache, no-store"));
        QVERIFY2(reply.body.contains(contains), reply.body.constData());
        QVERIFY(!reply.headers.contains(QStringLiteral("content-type")));
    }

    void welcomePageLinksOnlyTheAddressesThatAreSet_data()
    {
        QTest::addColumn<QString>("client");
        QTest::addColumn<QString>("webApi");
        QTest::addColumn<QByteArrayList>("lines");
        const QByteArray plainClient("<p>Use the Korvel Client to connect normally to this Korvel Server.</p>");
        const QByteArray plainWebApi("<p>Use the Korvel Server Web-API to integrate with other applications.</p>");
        QTest::newRow("none") << QString() << QString() << QByteArrayList{plainClient, plainWebApi};
        // The address contains an ampersand and quotes to test escaping. Unescaped, the first
        // quote would end the href attribute and the rest would spill into the tag.
        QTest::newRow("client only") << QStringLiteral("https://get.example/?os=linux&v=\"2\"") << QString()
                                     << QByteArrayList{"<p>Use the <a href=\"https://get.example/?os=linux&amp;v=&quot;2&quot;\">"
                                                       "Korvel Client</a> to connect normally to this Korvel Server.</p>",
                                                       plainWebApi};
        QTest::newRow("both") << QStringLiteral("https://get.example/") << QStringLiteral("https://docs.example/api")
                              << QByteArrayList{"<a href=\"https://get.example/\">Korvel Client</a>",
                                                "<a href=\"https://docs.example/api\">Korvel Server Web-API</a>"};
    }

    void welcomePageLinksOnlyTheAddressesThatAreSet()
    {
        QFETCH(QString, client);
        QFETCH(QString, webApi);
        QFETCH(QByteArrayList, lines);
        // The server is already running when these are set, so the page must read them while
        // answering. They belong to the whole process, which the server shares with the test.
        qputenv("KORVEL_CLIENT_DOWNLOAD_URL", client.toUtf8());
        qputenv("KORVEL_WEB_API_DOCUMENTATION_URL", webApi.toUtf8());
        const CurlReply reply = m_web->curl(QStringLiteral("/"));
        // Cleared before the first check, because a failing check leaves the function at once and
        // the variables would stay set for later tests.
        qunsetenv("KORVEL_CLIENT_DOWNLOAD_URL");
        qunsetenv("KORVEL_WEB_API_DOCUMENTATION_URL");
        QCOMPARE(reply.status, 200);
        for (const QByteArray& line : lines)
            QVERIFY2(reply.body.contains(line), reply.body.constData());
        // Each address that is set adds one link, so "client only" expects 1 + 0 = 1. A link with
        // an empty address would raise the count and fail.
        QCOMPARE(reply.body.count("<a "), qsizetype(!client.isEmpty()) + qsizetype(!webApi.isEmpty()));
        // Double braces in the reply would be template placeholders that were never filled in.
        QVERIFY(!reply.body.contains("{{"));
    }

    // The secret lies in the temporary folder next to the web root, and a link inside the root
    // points to it. It can thus be asked for in two ways, by climbing up the path and by following
    // the link, and both must fail.
    void staticContentFromAWebRootStaysInside()
    {
        QTemporaryDir folder;
        QDir(folder.path()).mkpath(QStringLiteral("root"));
        const QString root = folder.filePath(QStringLiteral("root"));
        QFile page(root + QStringLiteral("/index.html"));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("own page");
        page.close();
        QFile secret(folder.filePath(QStringLiteral("secret.html")));
        QVERIFY(secret.open(QIODevice::WriteOnly));
        secret.write("secret");
        secret.close();
        QVERIFY(QFile::link(folder.filePath(QStringLiteral("secret.html")), root + QStringLiteral("/link.html")));
        // The fixture from init() has no web root. It is destroyed first, because assigning alone
        // would build the second server while the first still runs. The new one has none of
        // init()'s users, which static requests do not need.
        m_web.reset();
        m_web = std::make_unique<WebFixture>(root);
        QVERIFY(m_web->isReady());

        const CurlReply own = m_web->curl(QStringLiteral("/"));
        QCOMPARE(own.status, 200);
        QCOMPARE(own.body, QByteArray("own page"));
        // --data turns the request into a POST, which static content answers just like a GET.
        const CurlReply posted = m_web->curl(QStringLiteral("/index.html"), {QStringLiteral("--data"), QStringLiteral("x")});
        QCOMPARE(posted.body, QByteArray("own page"));
        // The third path simply does not exist. All three must give the same reply, so a file
        // outside the root looks no different from a missing one.
        for (const QString& path : {QStringLiteral("/../secret.html"), QStringLiteral("/link.html"),
                                    QStringLiteral("/none.html")}) {
            // One call covers one message, so it is repeated for each path.
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Static resource not found: /")));
            // Without --path-as-is curl would shorten /../secret.html to /secret.html before
            // sending, and the server would never see the climb.
            const CurlReply outside = m_web->curl(path, {QStringLiteral("--path-as-is")});
            QCOMPARE(outside.status, 404);
            // Only the asked path: where the server looked stays in its log.
            QCOMPARE(outside.body, QStringLiteral("<html>\r\n<body>\r\nResource not found: %1\r\n</body>\r\n</html>\r\n")
                                       .arg(QDir::cleanPath(path) == QLatin1String("/../secret.html") ? path : path)
                                       .toUtf8());
            QVERIFY(!outside.body.contains(root.toUtf8()));
        }
    }
};

// The .moc include has to stay below the class: Q_OBJECT is used in a source file here, and the
// include brings in the meta-object code that Qt Test needs to find the slots.
KORVEL_TEST_CLASS(tst_WebApi)
#include "tst_webapi.moc"
