// The push service inside the server: the built program in a child process reads the settings
// file of its storage folder, trusts the peers' CA given with --extra-ca-certificates, asks the
// push-token service at start and keeps the server id file; the server core in this process
// (real engine, sessions and fan-out) turns a new message into one FCM request after the delay
// unless its recipient reads it first, and a nudge into one at once. Outside in, the program's
// Android session hears through FCM of a message that binary clients post and it leaves unread.

#include <test_support/TestMain.h>

#include "PushTestPeers.h"
#include "ServerProcess.h"
#include "TestServerCertificate.h"
#include "TlsTestPeer.h"

#include <network_message_processor/impl/NudgePushNotifications.h>

#include <push_notification_sender/PushNotificationSender.h>
#include <push_notification_sender/PushNotificationSettings.h>

#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/sessions/UserSession.h>
#include <korvel_server_core/sessions/UserSessionPool.h>

#include <engine/Engine.h>
#include <engine/RoomEngine.h>
#include <engine/ServerPropertyEngine.h>
#include <engine/TextMessageEngine.h>
#include <engine/UserEngine.h>

#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/TextMessage.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserToRoomRelation.h>

#include <storage/StorageCache.h>
#include <storage_cache/createStorageCache.h>
#include <storage_impl/StorageImpl.h>

#include <client_server_protocol/src/CatalogueTwoMessages.h>
#include <client_server_protocol/src/ConnectionMessages.h>
#include <client_server_protocol/src/TextMessageMessages.h>

#include <qtaux_network/CaCertificateLoader.h>

#include <test_support/LogCapture.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslSocket>

#include <QDir>
#include <QFile>
#include <QTest>

#include <memory>

#include <csignal>

namespace
{
// Passed to the sender as its delay and used twice as a bound: the first FCM request must not
// arrive sooner than this after the post, and the last wait of the in-process case lasts this long
// so that a late request would still show.
constexpr qint64 kProgramDelayMs = 1500;
// Filled by the in-process case before it builds the server, because loopbackSender() reads it
// when the server calls the factory.
PushNotificationSettings s_settings;

// Has the signature the server's test hook takes, which leaves no parameter for settings; they
// come from s_settings instead.
PushNotificationSender* loopbackSender(Engine* engine, QObject* parent)
{
    return PushNotificationSender::create(engine, s_settings, parent);
}

// Device tokens of the FCM requests so far. A body that is not JSON or has no message.token gives
// an empty string instead of being skipped, so the list is as long as the request list and a
// malformed request fails the comparison. A body {"message": {"token": "android-2"}} gives
// "android-2".
QStringList programFcmTokens(const HttpsResponder& responder)
{
    QStringList tokens;
    for (const RecordedRequest& request : responder.requests(QStringLiteral("/v1/")))
        tokens.append(QJsonDocument::fromJson(request.body)
                          .object()
                          .value(QLatin1String("message"))
                          .toObject()
                          .value(QLatin1String("token"))
                          .toString());
    return tokens;
}

using namespace client_server_protocol;

// A binary client of the program over TLS: sends messages and takes the server's in order, keeping
// the others (events, further frames of one read) for later calls.
class Client
{
public:
    // The socket is null when no connection came about. Check isConnected() before the other
    // calls, which use the socket without testing it.
    Client(quint16 port, const QSslCertificate& trusted) : m_socket(connectTlsClient(port, trusted)) {}

    bool isConnected() const { return m_socket != nullptr; }
    void send(const NetworkMessage& message) { m_socket->write(frameOf(message)); }

    // The next message of that type; null when the server closed first.
    template <typename T>
    std::unique_ptr<T> next()
    {
        // Each call scans from the oldest kept message. With one event pending, a call for a
        // response passes the event at index 0, finds index 1 equal to the size, reads more and
        // takes the response from there; the event stays for a later call.
        for (qsizetype i = 0;; ++i) {
            if (i == m_pending.size()) {
                const QList<QByteArray> envelopes = readEnvelopes(m_socket.get(), m_buffer, 1);
                // The one way out without a match: messages of other types keep the loop reading.
                if (envelopes.isEmpty())
                    return nullptr;
                // Appending leaves index i on the first new envelope, so nothing is skipped or
                // looked at twice within this call.
                m_pending.append(envelopes);
            }
            // Envelopes are kept as bytes and parsed again on each scan. One that does not parse
            // gives null and is passed over.
            std::unique_ptr<NetworkMessage> message(NetworkMessage::createFromByteArray(m_pending.at(i)));
            // A default-constructed T supplies the type to look for; the match is what makes the
            // static_cast below valid.
            if (message && message->type() == T().type()) {
                // Removed before it is returned, so a second call for the same type yields the
                // following message and not this one again.
                m_pending.remove(i);
                return std::unique_ptr<T>(static_cast<T*>(message.release()));
            }
        }
    }

    // Handshake first, then login, each waiting for its answer. Null means an answer never came; a
    // response that did arrive is returned whatever its status, so callers test both.
    std::unique_ptr<LoginResponse> login(const QString& userName, const QString& password, ClientType clientType,
                                         const QString& deviceToken)
    {
        send(HandshakeRequest(Request::nextRequestId(), 21, HostPort(), {1, 3}));
        if (!next<HandshakeResponse>())
            return nullptr;
        send(LoginRequest(Request::nextRequestId(), userName, password, clientType, deviceToken, false));
        return next<LoginResponse>();
    }

    // The new message's id; -1 when refused or unanswered.
    qint64 post(qint64 roomId, const QString& text)
    {
        send(CreateTextMessageRequest(Request::nextRequestId(), roomId, 0, TextMessageType::Regular,
                                      TextMarkupType::TextPlain, text, QByteArray()));
        // An event that comes in before the response is not lost: next() leaves it in m_pending.
        const std::unique_ptr<CreateTextMessageResponse> response = next<CreateTextMessageResponse>();
        return response ? response->createdTextMessageId() : -1;
    }

private:
    std::unique_ptr<QSslSocket> m_socket;
    QByteArray m_buffer;
    // Envelopes read but not yet asked for, in order of arrival.
    QList<QByteArray> m_pending;
};

// The room of which both test users are members ("Welcome!"), once the program stored it; 0 before.
qint64 roomOfBobAndAlice(const QString& databasePath)
{
    // The join keeps the membership rows of these two users, and grouping by room counts them: a
    // room with bob alone counts 1 and is left out, the shared one counts 2.
    const QList<QStringList> rows = sqliteRows(
        databasePath, QStringLiteral("SELECT m.ROOM_ID FROM USER_TO_ROOM_RELATION m JOIN USER u ON u.USER_ID = m.USER_ID "
                                     "WHERE u.USER_NAME IN ('bob', 'alice') GROUP BY m.ROOM_ID HAVING count(*) = 2"));
    // Exactly one shared room is expected. No row gives 0, and so would two, which keeps the
    // caller polling.
    return rows.size() == 1 ? rows.first().value(0).toLongLong() : 0;
}
}

// The first case runs the server in this process with a short delay of its own. The other two
// start the built program and steer it from outside through its settings file, command line and
// signals, and the last one also through its environment and client connections.
class tst_PushServerProgram : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newMessagesReachMobileSessionsThroughTheServer()
    {
        QTemporaryDir certificatesDir;
        TestCertificates certificates;
        QVERIFY(certificates.make(certificatesDir.path()));
        // The sender runs in this process here, so the test CA has to be loaded into it before the
        // sender connects to the responder. The child programs get the same file by option.
        CaCertificateLoader::loadExtraCaCertificates({certificates.caCertificateFile()});
        HttpsResponder responder(certificates);
        QVERIFY(responder.isRunning());
        responder.setReply(QStringLiteral("tokens"), 200,
                           QByteArrayLiteral("{\"tokens\": {\"fcm\": {\"access_token\": \"f\", \"expiration_time\": 4000000000}}}"));
        // One responder plays both services, and requests are told apart by path. Its replies and
        // these settings must be in place before the server starts asking.
        s_settings.tokenServiceHost = responder.hostPort();
        s_settings.fcmHost = responder.hostPort();
        s_settings.fcmProjectId = QStringLiteral("p");
        s_settings.textMessageDelayMs = kProgramDelayMs;
        // A tick much shorter than the delay keeps the request close to the end of the 1500 ms.
        s_settings.textMessageQueueTickMs = 100;
        LogCapture log;
        QTemporaryDir dir;
        std::unique_ptr<Engine> engine(Engine::create(
            createStorageCache(new StorageImpl(dir.filePath(QStringLiteral("korvel.db")), nullptr), nullptr), nullptr));
        engine->serverPropertyEngine()->setSelfSignedSslCertificateOptions(testSelfSignedCertificate());
        QList<UserToRoomRelation> members;
        // Three members of room 10, one for each role: user 1 writes, user 2 leaves the message
        // unread, user 3 reads it.
        for (qint64 userId : {1, 2, 3}) {
            engine->userEngine()->createUser(User(userId, QStringLiteral("user%1").arg(userId), QStringLiteral("h"),
                                                  UserStatus::Active, false, UserProperties(), 1, 1));
            members.append(UserToRoomRelation(userId, 10, UserToRoomRelationProperties()));
        }
        engine->roomEngine()->createRoom(Room(10, RoomType::Public, QStringLiteral("room"), RoomProperties(), 1, 1),
                                         members);
        // The hook is static and so shared by the whole process; it is set just around the
        // construction and cleared right after, so no later server picks up the loopback sender.
        KorvelServer::setPushNotificationSenderFactoryForTesting(loopbackSender);
        // Port 0 lets the system choose a free one, so parallel runs do not collide.
        auto server = std::make_unique<KorvelServer>(
            KorvelServerConfig(HostPort(QStringLiteral("127.0.0.1"), 0), false, dir.filePath(QStringLiteral("attachments")),
                               1800, 604800),
            engine.get(), nullptr);
        KorvelServer::setPushNotificationSenderFactoryForTesting(nullptr);
        for (qint64 userId : {2, 3, 1}) {
            // The author's own phone (user 1) hears nothing.
            server->userSessionPool()->createUserSession(userId, UserSession::generateUserSessionId(), ClientType::Android,
                                                         QStringLiteral("android-%1").arg(userId), QString(),
                                                         QByteArray(), false);
        }
        // The tokens must be there before the post; otherwise the time spent fetching them could
        // pass for the delay measured below.
        QTRY_VERIFY_WITH_TIMEOUT(log.texts(QtDebugMsg).contains(QStringLiteral(
                                     "Push tokens received successfully. Push notifications will work on Android and iOS devices.")),
                                 60000);

        // User 3 reads the message at once; user 2 does not.
        QElapsedTimer sincePost;
        // Started before the post, so the measured time cannot come out shorter than the real
        // wait.
        sincePost.start();
        TextMessageEngine* messages = engine->textMessageEngine();
        const qint64 messageId = messages->createTextMessage(1, 10, 0, TextMessageType::Regular, TextMarkupType::TextPlain,
                                                             QStringLiteral("hello"), TextMessageProperties());
        QVERIFY(messageId > 0);
        messages->setTextMessagesReadTimestamps(3, {{messageId, QDateTime::currentMSecsSinceEpoch()}});

        QVERIFY(responder.waitForRequests(1, QStringLiteral("/v1/")));
        QVERIFY(sincePost.elapsed() >= kProgramDelayMs);
        // Neither the author nor the reader may appear. A request for one of them that came later
        // would still be caught by the full list compared after the nudge.
        QCOMPARE(programFcmTokens(responder), QStringList({QStringLiteral("android-2")}));
        QCOMPARE(responder.requests(QStringLiteral("/v1/")).first().headers.value(QLatin1String("authorization")).toString(),
                 QStringLiteral("Bearer f"));

        // A nudge goes out at once, to the targeted member's phone only; after it the queue holds
        // nothing that could still arrive.
        network_message_processor_impl::sendNudgePushNotifications(server.get(), 10, 1, {3});
        QVERIFY(responder.waitForRequests(2, QStringLiteral("/v1/")));
        // Waits one more full delay, so a message still queued at this point would have gone out
        // and would lengthen the list.
        QTest::qWait(int(kProgramDelayMs));
        QCOMPARE(programFcmTokens(responder), QStringList({QStringLiteral("android-2"), QStringLiteral("android-3")}));
        QVERIFY(responder.requests(QStringLiteral("/v1/")).last().body.contains("Someone is calling you"));
        // The server works on the engine through a plain pointer, so it is taken down while the
        // engine still exists.
        server.reset();
    }

    void serverAsksTheTokenServiceAtStart()
    {
        QTemporaryDir certificatesDir;
        TestCertificates certificates;
        QVERIFY(certificates.make(certificatesDir.path()));
        HttpsResponder responder(certificates);
        QVERIFY(responder.isRunning());
        responder.setReply(QStringLiteral("tokens"), 200,
                           QByteArrayLiteral("{\"tokens\": {\"apns\": {\"access_token\": \"a\", \"expiration_time\": 4000000000},"
                                             " \"fcm\": {\"access_token\": \"f\", \"expiration_time\": 4000000000}}}"));

        QTemporaryDir home;
        const QString storage = QDir(home.path()).filePath(QStringLiteral("storage"));
        // The storage folder comes into being with this call. QFile::open() creates no folders, so
        // the settings file can be written only afterwards.
        QVERIFY(storeTestSelfSignedCertificate(storage));
        QFile settings(QDir(storage).filePath(QString::fromLatin1(PushNotificationSettings::kFileName)));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        // arg() replaces both %1 marks with the same address, so the token service and FCM are the
        // one responder.
        settings.write(QStringLiteral("[push]\ntoken_service_host=%1\nfcm_host=%1\nfcm_project_id=p\n")
                           .arg(responder.hostPort())
                           .toUtf8());
        // Closing flushes the file; the program started below must find it complete.
        settings.close();

        ServerProcess server(home.path());
        server.start(ServerProcess::listenOn(storage)
                     + QStringList{QStringLiteral("--extra-ca-certificates"), certificates.caCertificateFile()});
        QVERIFY2(server.waitForOutput(QStringLiteral("Push tokens received successfully.")), qPrintable(server.output()));
        const QList<RecordedRequest> requests = responder.requests();
        // Exactly one request in total: the token was asked for once, and nothing went to FCM as
        // there was no message.
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().path, QStringLiteral("/pushtoken/api/v1/push_tokens?korvel-version=2.5.2.25081015"));

        QFile id(QDir(storage).filePath(QStringLiteral("push_server_id")));
        QCOMPARE(id.size(), 16);
        // The mask keeps the read and write bits of group and others and expects none of them set.
        // Owner and execute bits are not looked at.
        QCOMPARE(id.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                     | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
        QVERIFY(server.signalAndWait(SIGTERM));
        // SIGTERM has to lead to an orderly exit with code 0, not to death by the signal.
        QCOMPARE(server.exitCode(), 0);
        // Looked at after the exit, so that output written during shutdown counts too.
        QVERIFY(!server.output().contains(QLatin1String("Can't access the pushtoken API")));
    }

    void androidSessionOfTheProgramHearsOfUnreadMessagesOnly()
    {
        const QString bobPassword = QStringLiteral("Bob-pass-1");
        const QString alicePassword = QStringLiteral("Alice-pass-1");
        const QString deviceToken = QStringLiteral("bobs-android-phone");
        // The "p" in the path is the fcm_project_id written to the settings file below.
        const QString fcmPath = QStringLiteral("/v1/projects/p/messages:send");
        QTemporaryDir certificatesDir;
        TestCertificates certificates;
        QVERIFY(certificates.make(certificatesDir.path()));
        HttpsResponder responder(certificates);
        QVERIFY(responder.isRunning());
        responder.setReply(QStringLiteral("tokens"), 200,
                           QByteArrayLiteral("{\"tokens\": {\"fcm\": {\"access_token\": \"f\", \"expiration_time\": 4000000000}}}"));

        // The program's own intervals: a message waits 5000 ms for its reader.
        QTemporaryDir home;
        const QString storage = QDir(home.path()).filePath(QStringLiteral("storage"));
        QVERIFY(storeTestSelfSignedCertificate(storage));
        QFile settings(QDir(storage).filePath(QString::fromLatin1(PushNotificationSettings::kFileName)));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write(QStringLiteral("[push]\ntoken_service_host=%1\nfcm_host=%1\nfcm_project_id=p\n")
                           .arg(responder.hostPort())
                           .toUtf8());
        settings.close();

        ServerProcess server(home.path());
        // A child gets its environment when it starts, so the passwords are set before start().
        // The logins below use the same strings.
        server.environment().insert(QStringLiteral("KORVEL_BOB_PASSWORD"), bobPassword);
        server.environment().insert(QStringLiteral("KORVEL_ALICE_PASSWORD"), alicePassword);
        server.start(ServerProcess::listenOn(storage)
                     + QStringList{QStringLiteral("--extra-ca-certificates"), certificates.caCertificateFile()});
        QVERIFY2(server.waitForOutput(QStringLiteral("Waiting for incoming connections.")), qPrintable(server.output()));
        QVERIFY2(server.waitForOutput(QStringLiteral("Push tokens received successfully.")), qPrintable(server.output()));
        // The port is taken from the program's output, so this has to follow the wait for the
        // listening line; 0 means none was found.
        const quint16 port = listeningPort(server.output());
        QVERIFY(port != 0);
        const QString database = QDir(storage).filePath(QStringLiteral("korvel_server_database_v9.db"));
        qint64 roomId = 0;
        // The macro evaluates its expression again at each poll, so the assignment leaves the id
        // that ended the wait in roomId for the posts below.
        QTRY_VERIFY_WITH_TIMEOUT((roomId = roomOfBobAndAlice(database)) > 0, 60000);

        // Bob is on his phone, alice at her desk.
        const QSslCertificate certificate = presentedCertificate(port);
        Client bob(port, certificate);
        Client alice(port, certificate);
        QVERIFY(bob.isConnected() && alice.isConnected());
        // Bob's session carries the device token and is the only one FCM can address; alice logs
        // in from a desktop with an empty token.
        const std::unique_ptr<LoginResponse> bobLogin = bob.login(QStringLiteral("bob"), bobPassword, ClientType::Android, deviceToken);
        const std::unique_ptr<LoginResponse> aliceLogin =
            alice.login(QStringLiteral("alice"), alicePassword, ClientType::LinuxDesktop, QString());
        QVERIFY(bobLogin && aliceLogin);
        QCOMPARE(bobLogin->status(), LoginResponseStatus(LoginResponseStatus::Success));
        QCOMPARE(aliceLogin->status(), LoginResponseStatus(LoginResponseStatus::Success));

        // A message bob leaves unread reaches his phone once, after the delay.
        QElapsedTimer sincePost;
        sincePost.start();
        const qint64 unread = alice.post(roomId, QStringLiteral("first"));
        QVERIFY(unread > 0);
        // Bob's connection is live and gets the event at once. Receiving it does not count as
        // reading, so the push is still due.
        std::unique_ptr<TextMessageCreatedEvent> event = bob.next<TextMessageCreatedEvent>();
        QVERIFY(event);
        QCOMPARE(event->textMessage().textMessageId(), unread);
        QVERIFY(responder.waitForRequests(1, QStringLiteral("/v1/")));
        // The stopwatch started before the post, so a correct wait cannot measure less than 5000
        // ms.
        QVERIFY(sincePost.elapsed() >= 5000);
        QList<RecordedRequest> posts = responder.requests(QStringLiteral("/v1/"));
        QCOMPARE(posts.size(), 1);
        QCOMPARE(posts.first().method, QStringLiteral("POST"));
        QCOMPARE(posts.first().path, fcmPath);
        QCOMPARE(posts.first().headers.value(QLatin1String("authorization")).toString(), QStringLiteral("Bearer f"));
        QCOMPARE(programFcmTokens(responder), QStringList({deviceToken}));

        // One he reads as it comes is dropped: the message posted after it, left unread, goes out
        // alone although its wait ended later.
        const qint64 read = alice.post(roomId, QStringLiteral("second"));
        QVERIFY(read > 0);
        event = bob.next<TextMessageCreatedEvent>();
        QVERIFY(event);
        // Comparing the id shows that this is the event of the second message and not one left
        // over from the first.
        QCOMPARE(event->textMessage().textMessageId(), read);
        bob.send(SetTextMessagesReadTimestampsRequest(Request::nextRequestId(), {read}, {}));
        // Waiting for the answer makes sure the read was handled before the third message is
        // posted.
        const std::unique_ptr<SetTextMessagesReadTimestampsResponse> marked = bob.next<SetTextMessagesReadTimestampsResponse>();
        QVERIFY(marked);
        QCOMPARE(marked->error().errorCode(), ResponseErrorCode(ResponseErrorCode::NoError));
        // This message marks the end of the wait. If the second were posted at 0 ms and this one
        // at 50 ms, they would be due at 5000 and 5050 ms, so an undropped second would have gone
        // out by the time this one does.
        QVERIFY(alice.post(roomId, QStringLiteral("third")) > 0);
        QVERIFY(responder.waitForRequests(2, QStringLiteral("/v1/")));
        // A request sent in the same queue tick as the last one may land a moment after it.
        QTest::qWait(1000);
        // Both pushes go to the same phone, so the count is what tells: a third entry would be the
        // message bob had read.
        QCOMPARE(programFcmTokens(responder), QStringList({deviceToken, deviceToken}));

        QVERIFY(server.signalAndWait(SIGTERM));
        QCOMPARE(server.exitCode(), 0);
        // Checked after the exit, when the output is complete.
        QVERIFY2(!server.output().contains(QLatin1String("Cannot send push notification")), qPrintable(server.output()));
    }
};

KORVEL_TEST_CLASS(tst_PushServerProgram)
#include "tst_pushserverprogram.moc"
