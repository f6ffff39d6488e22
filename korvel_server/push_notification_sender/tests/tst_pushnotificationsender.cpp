// The push service against real peers started here on 127.0.0.1: nghttpd as the APNs endpoint
// over HTTP/2, a python3 HTTPS responder as FCM and the push-token service, certificates of a test
// CA; a second CA that nothing trusts. A real engine over a temporary SQLite file feeds the queue.

#include <test_support/TestMain.h>

#include "PushTestPeers.h"

#include <push_notification_sender/PushNotificationSender.h>
#include <push_notification_sender/impl/FcmClient.h>
#include <push_notification_sender/impl/NotificationData.h>
#include <push_notification_sender/impl/PushNotificationClient.h>
#include <push_notification_sender/impl/PushTokenManager.h>
#include <push_notification_sender/impl/TextMessagePushNotificationQueue.h>

#include <engine/Engine.h>
#include <engine/RoomEngine.h>
#include <engine/ServerPropertyEngine.h>
#include <engine/TextMessageEngine.h>
#include <engine/UserEngine.h>

#include <persistent_data_entities/PushNotificationOptions.h>
#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/TextMessage.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserToRoomRelation.h>

#include <storage/StorageCache.h>
#include <storage_cache/createStorageCache.h>
#include <storage_impl/StorageImpl.h>

#include <qtaux_network/CaCertificateLoader.h>

#include <test_support/LogCapture.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <memory>
#include <tuple>

using namespace push_notification_sender_impl;

namespace
{
constexpr int kPatienceMs = 60000;
// Together with the tick of 50 ms from settings(), an entry leaves about 800 to 850 ms after
// enqueue(), provided the event loop is served.
constexpr qint64 kDelayMs = 800;
// One responder plays both the token service and FCM, so requests are told apart by the start of
// their path.
const QString kTokensPath = QStringLiteral("/pushtoken/");
const QString kFcmPath = QStringLiteral("/v1/");
// Logged once a token reply was accepted. Most tests wait for it before they send, because a
// request made earlier would carry an empty token.
const QString kTokensReceived =
    QStringLiteral("Push tokens received successfully. Push notifications will work on Android and iOS devices.");

QByteArray tokensReply(const QString& apns, const QString& fcm, qint64 expiration)
{
    // The first arg() fills in both tokens and the second puts the same expiration time, in
    // seconds since the epoch, into both places marked %3.
    return QStringLiteral("{\"tokens\": {\"apns\": {\"access_token\": \"%1\", \"expiration_time\": %3},"
                          " \"fcm\": {\"access_token\": \"%2\", \"expiration_time\": %3}}}")
        .arg(apns, fcm)
        .arg(expiration)
        .toUtf8();
}

// One day ahead, so the tokens stay valid for the whole test and the refresh ticks find nothing to
// ask for.
qint64 farFuture()
{
    return QDateTime::currentSecsSinceEpoch() + 86400;
}

// The signing flag keeps its default, and the tests expect such an iOS record at the sandbox
// endpoint. The default message id 500 need not exist in the engine, as it is only used as a key.
TextMessagePushNotification textRecord(ClientType clientType, const QString& token, qint64 textMessageId = 500,
                                       qint64 userId = 2, qint64 roomId = 10)
{
    TextMessagePushNotification record;
    record.clientType = clientType;
    record.title = QStringLiteral("user1");
    record.body = QStringLiteral("hello");
    record.clientDeviceToken = token;
    record.serverId = QByteArray::fromHex("0102");
    record.userId = userId;
    record.roomId = roomId;
    record.textMessageId = textMessageId;
    return record;
}

// The device tokens of the FCM messages the responder got, in arrival order.
QStringList fcmTokens(const HttpsResponder& responder)
{
    QStringList tokens;
    for (const RecordedRequest& request : responder.requests(kFcmPath)) {
        const QJsonObject message = QJsonDocument::fromJson(request.body).object().value(QLatin1String("message")).toObject();
        tokens.append(message.value(QLatin1String("token")).toString());
    }
    return tokens;
}

// Compares whole log lines. Lines with a changing part, such as an address or an error text, need
// logHasPrefix().
bool logHas(const LogCapture& log, QtMsgType type, const QString& text)
{
    return log.texts(type).contains(text);
}

bool logHasPrefix(const LogCapture& log, QtMsgType type, const QString& prefix)
{
    for (const QString& line : log.texts(type))
        if (line.startsWith(prefix))
            return true;
    return false;
}
}

// The peers are started once and serve all tests, while the engine, its database and the captured
// log are new for each test. A sender gets the engine as its parent, so it ends with the engine in
// cleanup(). What a peer recorded must therefore be cleared or counted with care: the responder is
// cleared in init(), but the log of nghttpd runs through all tests.
class tst_PushNotificationSender : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The peers get the certificates as file names, so both sets have to be on disk before the
        // first process starts.
        QVERIFY(m_certificates.make(m_certificatesDir.filePath(QStringLiteral("trusted"))));
        QVERIFY(m_unknownCertificates.make(m_certificatesDir.filePath(QStringLiteral("unknown"))));
        // What the server's extra CA certificates do; the other CA stays unknown.
        CaCertificateLoader::loadExtraCaCertificates({m_certificates.caCertificateFile()});
        m_responder = std::make_unique<HttpsResponder>(m_certificates);
        m_untrusted = std::make_unique<HttpsResponder>(m_unknownCertificates);
        m_nghttpd = std::make_unique<Nghttpd>(m_certificates);
        QVERIFY(m_responder->isRunning());
        QVERIFY(m_untrusted->isRunning());
        QVERIFY2(m_nghttpd->isRunning(), "nghttpd (Debian nghttp2-server) must be installed");
    }

    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        StorageCache* storage =
            createStorageCache(new StorageImpl(m_dir->filePath(QStringLiteral("korvel.db")), nullptr), nullptr);
        m_engine.reset(Engine::create(storage, nullptr));
        // User 1 writes the messages, and users 2 and 3 receive them. All three are members of
        // both rooms, so a read mark or a deletion in one room can be told from the other.
        for (qint64 userId : {1, 2, 3})
            m_engine->userEngine()->createUser(User(userId, QStringLiteral("user%1").arg(userId), QStringLiteral("h"),
                                                    UserStatus::Active, false, UserProperties(), 1, 1));
        for (qint64 roomId : {10, 11}) {
            QList<UserToRoomRelation> members;
            for (qint64 userId : {1, 2, 3})
                members.append(UserToRoomRelation(userId, roomId, UserToRoomRelationProperties()));
            m_engine->roomEngine()->createRoom(
                Room(roomId, RoomType::Public, QStringLiteral("room%1").arg(roomId), RoomProperties(), 1, 1), members);
        }
        // clear() drops the old requests and delays but keeps the last replies, so both replies
        // are set back to success here. Otherwise an error answer of one test would reach the
        // next.
        m_responder->clear();
        m_responder->setReply(QStringLiteral("tokens"), 200, tokensReply(QStringLiteral("apns-secret-1"),
                                                                          QStringLiteral("fcm-secret-1"), farFuture()));
        m_responder->setReply(QStringLiteral("fcm"), 200, QByteArrayLiteral("{}"));
        m_log = std::make_unique<LogCapture>();
    }

    void cleanup()
    {
        m_log.reset();
        // The engine has to release the database before its folder is removed. Senders that are
        // its children stop their timers and requests with it.
        m_engine.reset();
        m_dir.reset();
    }

    void requestsReachThePeersAsSpecified()
    {
        PushNotificationSender* sender = PushNotificationSender::create(m_engine.get(), settings(), m_engine.get());
        QTRY_VERIFY_WITH_TIMEOUT(logHas(*m_log, QtDebugMsg, kTokensReceived), kPatienceMs);
        const QList<RecordedRequest> tokenRequests = m_responder->requests(kTokensPath);
        // The tokens are valid for a day, so the ticks every 100 ms add no second request.
        QCOMPARE(tokenRequests.size(), 1);
        QCOMPARE(tokenRequests.first().method, QStringLiteral("GET"));
        QCOMPARE(tokenRequests.first().path, QStringLiteral("/pushtoken/api/v1/push_tokens?korvel-version=2.5.2.25081015"));

        // FCM: one POST of the indented message.
        const TextMessagePushNotification android = textRecord(ClientType::Android, QStringLiteral("android-token"));
        sender->sendTextMessagePushNotification(android);
        QVERIFY(m_responder->waitForRequests(1, kFcmPath));
        const RecordedRequest fcm = m_responder->requests(kFcmPath).first();
        QCOMPARE(fcm.method, QStringLiteral("POST"));
        QCOMPARE(fcm.path, QStringLiteral("/v1/projects/proj-1/messages:send"));
        QCOMPARE(fcm.headers.value(QLatin1String("authorization")).toString(), QStringLiteral("Bearer fcm-secret-1"));
        QCOMPARE(fcm.headers.value(QLatin1String("content-type")).toString(), QStringLiteral("application/json; UTF-8"));
        // The expected message comes from the client's own function. This checks the enclosing
        // "message" object and the indentation, not the single fields.
        QCOMPARE(fcm.body, indentedJson(QJsonObject{{QStringLiteral("message"), FcmClient::makeTextMessageMessage(android)}}));

        // APNs over HTTP/2: production and sandbox endpoints, an alert and a VoIP push, a token
        // that needs escaping in its path segment.
        TextMessagePushNotification ios = textRecord(ClientType::iOS, QStringLiteral("ab12cd"));
        ios.isClientSignedByProductionCertificate = true;
        sender->sendTextMessagePushNotification(ios);
        QVERIFY(m_nghttpd->waitForLog(QStringLiteral(":path: /3/device/ab12cd")));
        CallPushNotification call;
        call.clientType = ClientType::iOS;
        // The slash must arrive as %2F. Left as it is, it would split the token into two path
        // segments.
        call.clientDeviceToken = QStringLiteral("voip/token");
        call.callId = QByteArray(16, '\x01');
        sender->sendCallPushNotification(call);
        QVERIFY(m_nghttpd->waitForLog(QStringLiteral(":path: /3/device/voip%2Ftoken")));

        const QString log = m_nghttpd->log();
        // The closing line feeds matter: "com.example.korvel" is also the start of the VoIP topic,
        // so without one the alert's own topic would not be proved.
        for (const QString& line :
             {QStringLiteral(":method: POST"), QStringLiteral(":authority: 127.0.0.1:%1").arg(m_nghttpd->port()),
              QStringLiteral(":authority: localhost:%1").arg(m_nghttpd->port()),
              QStringLiteral("authorization: bearer apns-secret-1"), QStringLiteral("apns-push-type: alert"),
              QStringLiteral("apns-push-type: voip"), QStringLiteral("apns-expiration: 0"),
              QStringLiteral("apns-priority: 10"), QStringLiteral("apns-topic: com.example.korvel\n"),
              QStringLiteral("apns-topic: com.example.korvel.voip\n"), QStringLiteral("content-type: application/json\n")})
            QVERIFY2(log.contains(line), qPrintable(line));
        // A set, so an id that the log shows more than once counts once. Two pushes must give two
        // different ids in lower-case UUID form.
        QSet<QString> apnsIds;
        QRegularExpressionMatchIterator ids =
            QRegularExpression(QStringLiteral("apns-id: ([0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12})\n"))
                .globalMatch(log);
        while (ids.hasNext())
            apnsIds.insert(ids.next().captured(1));
        QCOMPARE(apnsIds.size(), 2);

        // nghttpd echoes the upload with 200: nothing is logged as failed, and no secret is logged.
        QTest::qWait(200);
        QVERIFY(m_log->texts(QtWarningMsg).isEmpty());
        // Both access tokens contain the word "secret", so one search over all levels covers the
        // APNs and the FCM token.
        for (const QString& line : m_log->texts())
            QVERIFY2(!line.contains(QLatin1String("secret")), qPrintable(line));
    }

    // The refresh ticks every 100 ms here: a token service slower than that still gets one request.
    void aSlowTokenServiceIsAskedOnce()
    {
        // The reply takes as long as fifteen ticks. Each of them finds the tokens missing, and
        // would ask again if the open request were not taken into account.
        m_responder->setReplyDelay(QStringLiteral("tokens"), 1500);
        PushNotificationSender::create(m_engine.get(), settings(), m_engine.get());
        QTRY_VERIFY_WITH_TIMEOUT(logHas(*m_log, QtDebugMsg, kTokensReceived), kPatienceMs);
        // Three more ticks after the reply, to show that none of them asks again.
        QTest::qWait(300);
        QCOMPARE(m_responder->requests(kTokensPath).size(), 1);
    }

    void settingsComeFromTheStorageFolder()
    {
        // Has to be written before create(), since this form gets no settings and reads them from
        // the folder at that moment.
        QFile file(m_dir->filePath(QString::fromLatin1(PushNotificationSettings::kFileName)));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A single arg() fills both places marked %1, so the same responder serves as token
        // service and FCM. The project id comes back in the request path below, which proves that
        // the file was used.
        file.write(QStringLiteral("[push]\ntoken_service_host=%1\nfcm_host=%1\nfcm_project_id=from-file\n")
                       .arg(m_responder->hostPort())
                       .toUtf8());
        file.close();
        PushNotificationSender* sender = PushNotificationSender::create(m_engine.get(), m_engine.get());
        // The server id exists from the start.
        QCOMPARE(QFileInfo(m_dir->filePath(QStringLiteral("push_server_id"))).size(), 16);
        QTRY_VERIFY_WITH_TIMEOUT(logHas(*m_log, QtDebugMsg, kTokensReceived), kPatienceMs);
        sender->sendTextMessagePushNotification(textRecord(ClientType::Android, QStringLiteral("t")));
        QVERIFY(m_responder->waitForRequests(1, kFcmPath));
        QCOMPARE(m_responder->requests(kFcmPath).first().path, QStringLiteral("/v1/projects/from-file/messages:send"));
    }

    void tokensAreAskedWhileMissingAndKeptOnFailure()
    {
        m_responder->setReply(QStringLiteral("tokens"), 200,
                              QByteArrayLiteral("{\"tokens\": {\"apns\": {\"access_token\": \"a\", \"expiration_time\": 0}}}"));
        // Built from parts instead of a sender, to look at the tokens directly and to send without
        // the check of the options.
        Parts parts(m_engine.get(), settings());
        // The FCM token is missing and the APNs one expired: every tick asks again.
        QVERIFY(m_responder->waitForRequests(3, kTokensPath));
        QVERIFY(parts.tokenManager.fcmAccessToken().isEmpty());

        m_responder->setReply(QStringLiteral("tokens"), 200, tokensReply(QStringLiteral("apns-2"), QStringLiteral("fcm-2"),
                                                                          farFuture()));
        // The next tick fetches the new reply. From then on both tokens are valid, so nothing more
        // is asked until the options change.
        QTRY_COMPARE_WITH_TIMEOUT(parts.tokenManager.fcmAccessToken(), QStringLiteral("fcm-2"), kPatienceMs);
        QCOMPARE(parts.tokenManager.apnsAccessToken(), QStringLiteral("apns-2"));
        parts.client.send(textRecord(ClientType::Android, QStringLiteral("t1")));
        QVERIFY(m_responder->waitForRequests(1, kFcmPath));
        QCOMPARE(m_responder->requests(kFcmPath).last().headers.value(QLatin1String("authorization")).toString(),
                 QStringLiteral("Bearer fcm-2"));

        // A failed request keeps the tokens; a change of the options while enabled asks at once.
        m_responder->setReply(QStringLiteral("tokens"), 503, QByteArrayLiteral("{}"));
        const QString warning = QStringLiteral("Can't access the pushtoken API at: \"https://%1/pushtoken/api/v1/push_tokens\". "
                                               "Likely you need to open this address in the firewall. Push notifications "
                                               "for mobile clients will not work until this issue is resolved.")
                                    .arg(m_responder->hostPort());
        // Announced before the change of options, because that change starts the request that
        // fails.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(warning));
        // The options were enabled already. Setting them again is what starts a request, since the
        // ticks leave valid tokens alone.
        m_engine->serverPropertyEngine()->setPushNotificationOptions(PushNotificationOptions(true));
        QTRY_VERIFY_WITH_TIMEOUT(logHas(*m_log, QtWarningMsg, warning), kPatienceMs);
        QCOMPARE(parts.tokenManager.fcmAccessToken(), QStringLiteral("fcm-2"));
        parts.client.send(textRecord(ClientType::Android, QStringLiteral("t2")));
        // The count includes the message "t1" from above, and last() is then the one just sent.
        QVERIFY(m_responder->waitForRequests(2, kFcmPath));
        QCOMPARE(m_responder->requests(kFcmPath).last().headers.value(QLatin1String("authorization")).toString(),
                 QStringLiteral("Bearer fcm-2"));

        // A reply that arrives replaces the tokens, even one with only an error report.
        m_responder->setReply(QStringLiteral("tokens"), 200,
                              QByteArrayLiteral("{\"server_error\": {\"code\": 3, \"details\": \"quota\"}}"));
        // Switching off and on again makes the manager ask at once. The reply has no "tokens"
        // object, so both tokens become empty, unlike after the 503 above, which left them as they
        // were.
        m_engine->serverPropertyEngine()->setPushNotificationOptions(PushNotificationOptions(false));
        m_engine->serverPropertyEngine()->setPushNotificationOptions(PushNotificationOptions(true));
        QTRY_VERIFY_WITH_TIMEOUT(parts.tokenManager.fcmAccessToken().isEmpty(), kPatienceMs);
        QVERIFY(parts.tokenManager.apnsAccessToken().isEmpty());
        parts.client.send(textRecord(ClientType::Android, QStringLiteral("t3")));
        QVERIFY(m_responder->waitForRequests(3, kFcmPath));
        // A missing token does not hold a message back: the request still goes out, with nothing
        // after "Bearer ".
        QCOMPARE(m_responder->requests(kFcmPath).last().headers.value(QLatin1String("authorization")).toString(),
                 QStringLiteral("Bearer "));
    }

    void gateIsReadOnEachCall()
    {
        PushNotificationSender* sender = PushNotificationSender::create(m_engine.get(), settings(), m_engine.get());
        QTRY_VERIFY_WITH_TIMEOUT(logHas(*m_log, QtDebugMsg, kTokensReceived), kPatienceMs);

        // Queued while enabled: still sent after the options were switched off.
        sender->enqueueTextMessagePushNotification(textRecord(ClientType::Android, QStringLiteral("queued-before")));
        m_engine->serverPropertyEngine()->setPushNotificationOptions(PushNotificationOptions(false));
        // Checked without waiting, so the line is logged within the call that changes the options.
        QVERIFY(logHas(*m_log, QtDebugMsg, QStringLiteral("Push notifications disabled.")));
        // Taken after the switch, so that the four calls below can be shown to log nothing at all
        // when they are refused.
        const int linesBefore = m_log->lines().size();
        sender->sendTextMessagePushNotification(textRecord(ClientType::Android, QStringLiteral("off-text")));
        sender->enqueueTextMessagePushNotification(textRecord(ClientType::Android, QStringLiteral("off-queued")));
        NudgePushNotification nudge;
        nudge.clientType = ClientType::Android;
        nudge.clientDeviceToken = QStringLiteral("off-nudge");
        sender->sendNudgePushNotification(nudge);
        CallPushNotification call;
        call.clientType = ClientType::Android;
        call.clientDeviceToken = QStringLiteral("off-call");
        sender->sendCallPushNotification(call);
        QCOMPARE(m_log->lines().size(), linesBefore);
        // The options are still off here. They are read at enqueue() and not when an entry falls
        // due, so "queued-before" arrives.
        QVERIFY(m_responder->waitForRequests(1, kFcmPath));

        // Enabled again; only Android and iOS records make requests.
        m_engine->serverPropertyEngine()->setPushNotificationOptions(PushNotificationOptions(true));
        for (ClientType other : {ClientType::Windows, ClientType::MacOS, ClientType::LinuxDesktop, ClientType::Web,
                                 ClientType::Unknown})
            sender->sendTextMessagePushNotification(textRecord(other, QStringLiteral("desktop")));
        // Sent last as an end mark: once it has arrived, requests for the desktop records before
        // it would have had their time too.
        sender->sendTextMessagePushNotification(textRecord(ClientType::Android, QStringLiteral("marker")));
        QTRY_VERIFY_WITH_TIMEOUT(fcmTokens(*m_responder).contains(QStringLiteral("marker")), kPatienceMs);
        QStringList tokens = fcmTokens(*m_responder);
        tokens.sort();
        // The exact list also proves that none of the four "off-" records was kept and sent after
        // the options were enabled again.
        QCOMPARE(tokens, QStringList({QStringLiteral("marker"), QStringLiteral("queued-before")}));
    }

    void errorAnswersAreLogged()
    {
        PushNotificationSettings errors = settings();
        // nghttpd answers every push with success, so the sandbox endpoint is moved to the
        // responder. It uses its "fcm" reply for each path that is not the token path, and so can
        // play a failing APNs as well.
        errors.apnsSandboxEndpoint = QStringLiteral("https://") + m_responder->hostPort();
        PushNotificationSender* sender = PushNotificationSender::create(m_engine.get(), errors, m_engine.get());
        QTRY_VERIFY_WITH_TIMEOUT(logHas(*m_log, QtDebugMsg, kTokensReceived), kPatienceMs);

        m_responder->setReply(QStringLiteral("fcm"), 410, QByteArrayLiteral("{\"error\": \"UNREGISTERED\"}"));
        sender->sendTextMessagePushNotification(textRecord(ClientType::Android, QStringLiteral("gone")));
        QTRY_VERIFY_WITH_TIMEOUT(logHasPrefix(*m_log, QtWarningMsg,
                                              QStringLiteral("Cannot send push notification to Android device:")),
                                 kPatienceMs);
        // The answer's body is appended to the warning, since it names the reason that the status
        // alone does not give.
        QVERIFY(m_log->texts(QtWarningMsg).last().endsWith(QStringLiteral(" ; {\"error\": \"UNREGISTERED\"}")));

        m_responder->setReply(QStringLiteral("fcm"), 400, QByteArrayLiteral("{\"reason\": \"BadDeviceToken\"}"));
        sender->sendTextMessagePushNotification(textRecord(ClientType::iOS, QStringLiteral("bad0token")));
        QTRY_VERIFY_WITH_TIMEOUT(logHasPrefix(*m_log, QtWarningMsg,
                                              QStringLiteral("Unable to send push notification to iOS device. ")),
                                 kPatienceMs);
        const QString iosWarning = m_log->texts(QtWarningMsg).last();
        // Status 400 shows as ProtocolInvalidOperationError, and the reason from the body follows
        // on a line of its own.
        QVERIFY(iosWarning.endsWith(QStringLiteral(" ( ProtocolInvalidOperationError )\n{\"reason\": \"BadDeviceToken\"}")));
        // The device token shows only as its length.
        QVERIFY2(iosWarning.contains(QStringLiteral("/3/device/[device token, 9 characters]")), qPrintable(iosWarning));
        QVERIFY(!iosWarning.contains(QStringLiteral("bad0token")));
        // Only the log hides the token: the request itself carried it in full.
        QVERIFY(m_responder->waitForRequests(1, QStringLiteral("/3/device/bad0token")));
    }

    void unknownCertificateAuthorityFailsEveryRequest()
    {
        // All three services point at the responder whose certificate comes from the second CA.
        // That CA was never loaded, so each TLS handshake has to fail.
        PushNotificationSettings untrusted = settings();
        const QString address = m_untrusted->hostPort();
        untrusted.tokenServiceHost = address;
        untrusted.fcmHost = address;
        untrusted.apnsSandboxEndpoint = QStringLiteral("https://") + address;
        // One token request: no tick comes while the test runs.
        untrusted.tokenRefreshIntervalMs = 600000;
        PushNotificationSender* sender = PushNotificationSender::create(m_engine.get(), untrusted, m_engine.get());
        // Sent without waiting for tokens, which cannot arrive here. The requests are made all the
        // same and fail on their own.
        sender->sendTextMessagePushNotification(textRecord(ClientType::Android, QStringLiteral("a")));
        sender->sendTextMessagePushNotification(textRecord(ClientType::iOS, QStringLiteral("i")));

        // The three failures can come in any order, so the wait ends only when all of them are in
        // the log.
        QTRY_VERIFY_WITH_TIMEOUT(logHasPrefix(*m_log, QtWarningMsg, QStringLiteral("Can't access the pushtoken API at:"))
                                     && logHasPrefix(*m_log, QtWarningMsg,
                                                     QStringLiteral("Cannot send push notification to Android device:"))
                                     && logHasPrefix(*m_log, QtWarningMsg,
                                                     QStringLiteral("Unable to send push notification to iOS device.")),
                                 kPatienceMs);
        const QStringList critical = m_log->texts(QtCriticalMsg);
        // One critical line with the SSL errors for each request, next to its own warning.
        QCOMPARE(critical.size(), 3);
        for (const QString& line : critical)
            QVERIFY2(line.startsWith(QStringLiteral("{QSslError[error=")), qPrintable(line));
        // The connections broke during the handshake, before any HTTP was sent, so the responder
        // has recorded nothing.
        QVERIFY(m_untrusted->requests().isEmpty());
    }

    void withoutTokenServiceNothingIsAsked()
    {
        PushNotificationSettings none = settings();
        none.tokenServiceHost.clear();
        PushNotificationSender::create(m_engine.get(), none, m_engine.get());
        // With an address this would start a request at once. Together with the wait, which spans
        // three ticks, it covers both ways in which a request can begin.
        m_engine->serverPropertyEngine()->setPushNotificationOptions(PushNotificationOptions(true));
        QTest::qWait(300);
        const QString warning = QStringLiteral("No push-token service address is set. Push notifications for mobile "
                                               "clients will not work until it is.");
        // The exact list shows that the warning comes once and is repeated neither by the ticks
        // nor by the change of options.
        QCOMPARE(m_log->texts(QtWarningMsg), QStringList({warning}));
        QVERIFY(m_responder->requests(kTokensPath).isEmpty());
    }

    void queueHoldsBackAndDropsOnReadMark()
    {
        Parts parts(m_engine.get(), settings());
        const qint64 messageId = postMessage(10);

        QElapsedTimer sinceEnqueue;
        // Started before enqueue(), so the time measured can only be longer than the real hold.
        // The check against kDelayMs therefore cannot fail because the machine is slow.
        sinceEnqueue.start();
        parts.queue->enqueue(textRecord(ClientType::Android, QStringLiteral("reader"), messageId, 2));
        parts.queue->enqueue(textRecord(ClientType::Android, QStringLiteral("other"), messageId, 3));
        // The test does not serve the event loop before waitForRequests(), so no tick can send an
        // entry in between and the counts are exact.
        QCOMPARE(parts.queue->pendingCount(), 2);

        // The recipient's read mark drops only his entry.
        m_engine->textMessageEngine()->setTextMessagesReadTimestamps(2, {{messageId, QDateTime::currentMSecsSinceEpoch()}});
        QCOMPARE(parts.queue->pendingCount(), 1);
        // A read mark of another message, or by someone without an entry, drops nothing.
        const qint64 otherMessageId = postMessage(10);
        m_engine->textMessageEngine()->setTextMessagesReadTimestamps(3, {{otherMessageId, QDateTime::currentMSecsSinceEpoch()}});
        // User 1 wrote the message and has no entry for it, so his read mark finds nothing to
        // drop.
        m_engine->textMessageEngine()->setTextMessagesReadTimestamps(1, {{messageId, QDateTime::currentMSecsSinceEpoch()}});
        QCOMPARE(parts.queue->pendingCount(), 1);

        QVERIFY(m_responder->waitForRequests(1, kFcmPath));
        // Never before its due time.
        QVERIFY(sinceEnqueue.elapsed() >= kDelayMs);
        // The entry left the queue when it was handed to the client.
        QCOMPARE(parts.queue->pendingCount(), 0);
        QCOMPARE(fcmTokens(*m_responder), QStringList({QStringLiteral("other")}));
    }

    // Marking many messages read at once (by ids, or all the unread of a room) drops the reader's
    // pending entries of exactly those messages, as a single read mark does.
    void bulkReadMarksDropTheReadersEntries()
    {
        Parts parts(m_engine.get(), settings());
        // Two messages are marked by id and one stays unmarked in the same room. The two in room
        // 11 have different recipients, to show that marking a room works for one reader at a
        // time.
        const qint64 first = postMessage(10), second = postMessage(10), unmarked = postMessage(10);
        const qint64 inRoom11 = postMessage(11), alsoInRoom11 = postMessage(11);
        // Token (named after message and recipient), message, recipient, room.
        const QList<std::tuple<const char*, qint64, qint64, qint64>> entries{
            {"first-2", first, 2, 10},        {"second-2", second, 2, 10},        {"second-3", second, 3, 10},
            {"room11-2", inRoom11, 2, 11},    {"room11-3", alsoInRoom11, 3, 11}, {"unmarked-2", unmarked, 2, 10}};
        for (const auto& [token, messageId, userId, roomId] : entries)
            parts.queue->enqueue(textRecord(ClientType::Android, QString::fromLatin1(token), messageId, userId, roomId));

        // Drops "first-2" and "second-2", so six entries become four. "second-3" concerns a marked
        // message but another recipient, and stays.
        m_engine->textMessageEngine()->setTextMessageReadTimestampsByTextMessageIds(FlatSet<qint64>({first, second}), 2);
        QCOMPARE(parts.queue->pendingCount(), 4);
        // User 2 reads everything in room 11 and only "room11-2" goes. The other message there is
        // waiting for user 3, so its entry stays until he marks the room himself.
        m_engine->textMessageEngine()->setReadTimestampsForUnreadTextMessagesInRoom(11, 2);
        QCOMPARE(parts.queue->pendingCount(), 3);
        m_engine->textMessageEngine()->setReadTimestampsForUnreadTextMessagesInRoom(11, 3);
        QCOMPARE(parts.queue->pendingCount(), 2);

        QVERIFY(m_responder->waitForRequests(2, kFcmPath));
        QStringList tokens = fcmTokens(*m_responder);
        tokens.sort();
        QCOMPARE(tokens, QStringList({QStringLiteral("second-3"), QStringLiteral("unmarked-2")}));
    }

    void queueSendsInDueOrder()
    {
        Parts parts(m_engine.get(), settings());
        // The messages 600 to 604 were never posted. The queue takes the record as it is and needs
        // no such message in the engine.
        for (int i = 0; i < 5; ++i)
            parts.queue->enqueue(textRecord(ClientType::Android, QStringLiteral("n%1").arg(i), 600 + i));
        QVERIFY(m_responder->waitForRequests(5, kFcmPath));
        // Four more ticks of the queue, in which an entry sent twice would show up as a sixth
        // request.
        QTest::qWait(200);
        QStringList tokens = fcmTokens(*m_responder);
        // Separate requests may arrive in any order, so the tokens are sorted. What is compared is
        // that each of the five goes out exactly once.
        tokens.sort();
        QCOMPARE(tokens, QStringList({QStringLiteral("n0"), QStringLiteral("n1"), QStringLiteral("n2"),
                                      QStringLiteral("n3"), QStringLiteral("n4")}));
    }

    void deletionDropsPendingNotifications()
    {
        Parts parts(m_engine.get(), settings());
        const qint64 deleted = postMessage(10);
        const qint64 kept = postMessage(10);
        const qint64 inRoom11 = postMessage(11);
        const qint64 alsoInRoom11 = postMessage(11);
        // Two recipients for one message, then one for another message of the same room, and two
        // messages with one recipient each in room 11.
        parts.queue->enqueue(textRecord(ClientType::Android, QStringLiteral("deleted-2"), deleted, 2, 10));
        parts.queue->enqueue(textRecord(ClientType::Android, QStringLiteral("deleted-3"), deleted, 3, 10));
        parts.queue->enqueue(textRecord(ClientType::Android, QStringLiteral("kept"), kept, 2, 10));
        parts.queue->enqueue(textRecord(ClientType::Android, QStringLiteral("room-1"), inRoom11, 2, 11));
        parts.queue->enqueue(textRecord(ClientType::Android, QStringLiteral("room-2"), alsoInRoom11, 3, 11));

        // Both entries of the message go, whoever they are for, so five become three. "kept"
        // shares the room and the recipient with one of them and stays.
        m_engine->textMessageEngine()->deleteTextMessage(deleted);
        QCOMPARE(parts.queue->pendingCount(), 3);
        // Removes the entries of two different messages at once, since both belong to room 11.
        // Only "kept" is left.
        m_engine->roomEngine()->deleteRoom(11);
        QCOMPARE(parts.queue->pendingCount(), 1);

        QVERIFY(m_responder->waitForRequests(1, kFcmPath));
        QCOMPARE(parts.queue->pendingCount(), 0);
        QCOMPARE(fcmTokens(*m_responder), QStringList({QStringLiteral("kept")}));
    }

private:
    // The queue with its client and token manager, as the sender builds them.
    struct Parts
    {
        // The order of the members matters: the client points to the token manager and the queue
        // to the client, so each is built after what it uses and destroyed before it. No part has
        // a QObject parent, and as a local variable the whole is gone before cleanup() deletes the
        // engine.
        Parts(Engine* engine, const PushNotificationSettings& settings)
            : tokenManager(engine, settings, nullptr)
            , client(&tokenManager, settings, nullptr)
            , queue(std::make_unique<TextMessagePushNotificationQueue>(engine, &client, settings, nullptr))
        {
        }
        PushTokenManager tokenManager;
        PushNotificationClient client;
        std::unique_ptr<TextMessagePushNotificationQueue> queue;
    };

    // Needs the running peers, as the ports are known only after their start. Tests take this copy
    // and change single fields, for example to point one service at another peer.
    PushNotificationSettings settings() const
    {
        PushNotificationSettings settings;
        settings.tokenServiceHost = m_responder->hostPort();
        // The certificate has to be valid for both names of this nghttpd, since the sandbox
        // endpoint below reaches the same port as localhost.
        settings.apnsProductionEndpoint = QStringLiteral("https://127.0.0.1:%1").arg(m_nghttpd->port());
        settings.apnsSandboxEndpoint = QStringLiteral("https://localhost:%1").arg(m_nghttpd->port());
        settings.apnsTopic = QStringLiteral("com.example.korvel");
        settings.fcmHost = m_responder->hostPort();
        settings.fcmProjectId = QStringLiteral("proj-1");
        // Short, so that tests see several refreshes quickly. A test that counts token requests
        // has to give valid tokens or raise this value.
        settings.tokenRefreshIntervalMs = 100;
        settings.textMessageDelayMs = kDelayMs;
        settings.textMessageQueueTickMs = 50;
        return settings;
    }

    // Posts as user 1 and returns the new id. Read marks and deletions need a message that really
    // exists, because it is the engine's events about it that make the queue drop entries.
    qint64 postMessage(qint64 roomId)
    {
        return m_engine->textMessageEngine()->createTextMessage(1, roomId, 0, TextMessageType::Regular,
                                                               TextMarkupType::TextPlain, QStringLiteral("hi"),
                                                               TextMessageProperties());
    }

    // Declared before the peers, so the certificate files are removed only after the processes
    // that use them have ended.
    QTemporaryDir m_certificatesDir;
    TestCertificates m_certificates;
    TestCertificates m_unknownCertificates;
    std::unique_ptr<HttpsResponder> m_responder;
    std::unique_ptr<HttpsResponder> m_untrusted;
    std::unique_ptr<Nghttpd> m_nghttpd;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<LogCapture> m_log;
};

KORVEL_TEST_CLASS(tst_PushNotificationSender)
#include "tst_pushnotificationsender.moc"
