// The push service inside the server: the built program in a child process reads the settings
// file of its storage folder, trusts the peers' CA given with --extra-ca-certificates, asks the
// push-token service at start and keeps the server id file; the server core in this process
// (real engine, sessions and fan-out) turns a new message into one FCM request after the delay
// unless its recipient reads it first, and a nudge into one at once.

#include "PushTestPeers.h"
#include "ServerProcess.h"

#include <network_message_processor/impl/PushNotificationRecords.h>

#include <push_notification_sender/PushNotificationSender.h>
#include <push_notification_sender/PushNotificationSettings.h>

#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/UserSession.h>
#include <korvel_server_core/UserSessionPool.h>

#include <engine/Engine.h>
#include <engine/RoomEngine.h>
#include <engine/TextMessageEngine.h>
#include <engine/UserEngine.h>

#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/TextMessage.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserToRoomRelation.h>

#include <storage/StorageCache.h>
#include <storage_cache/createStorageCache.h>
#include <storage_impl/StorageImpl.h>

#include <qtaux_network/CaCertificateLoader.h>

#include <test_support/LogCapture.h>

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>

#include <QDir>
#include <QFile>
#include <QTest>

#include <memory>

#include <csignal>

namespace
{
constexpr qint64 kDelayMs = 1500;
PushNotificationSettings s_settings;

PushNotificationSender* loopbackSender(Engine* engine, QObject* parent)
{
    return PushNotificationSender::create(engine, s_settings, parent);
}

QStringList fcmTokens(const HttpsResponder& responder)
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
}

class tst_PushServerProgram : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void newMessagesReachMobileSessionsThroughTheServer()
    {
        QTemporaryDir certificatesDir;
        TestCertificates certificates;
        QVERIFY(certificates.make(certificatesDir.path()));
        CaCertificateLoader::loadExtraCaCertificates({certificates.caCertificateFile()});
        HttpsResponder responder(certificates);
        QVERIFY(responder.isRunning());
        responder.setReply(QStringLiteral("tokens"), 200,
                           QByteArrayLiteral("{\"tokens\": {\"fcm\": {\"access_token\": \"f\", \"expiration_time\": 4000000000}}}"));
        s_settings.tokenServiceHost = responder.hostPort();
        s_settings.fcmHost = responder.hostPort();
        s_settings.fcmProjectId = QStringLiteral("p");
        s_settings.textMessageDelayMs = kDelayMs;
        s_settings.textMessageQueueTickMs = 100;
        LogCapture log;
        QTemporaryDir dir;
        std::unique_ptr<Engine> engine(Engine::create(
            createStorageCache(new StorageImpl(dir.filePath(QStringLiteral("korvel.db")), nullptr), nullptr), nullptr));
        QList<UserToRoomRelation> members;
        for (qint64 userId : {1, 2, 3}) {
            engine->userEngine()->createUser(User(userId, QStringLiteral("user%1").arg(userId), QStringLiteral("h"),
                                                  UserStatus::Active, false, UserProperties(), 1, 1));
            members.append(UserToRoomRelation(userId, 10, UserToRoomRelationProperties()));
        }
        engine->roomEngine()->createRoom(Room(10, RoomType::Public, QStringLiteral("room"), RoomProperties(), 1, 1),
                                         members);
        KorvelServer::setPushNotificationSenderFactoryForTesting(loopbackSender);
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
        QTRY_VERIFY_WITH_TIMEOUT(log.texts(QtDebugMsg).contains(QStringLiteral(
                                     "Push tokens received successfully. Push notifications will work on Android and iOS devices.")),
                                 60000);

        // User 3 reads the message at once; user 2 does not.
        QElapsedTimer sincePost;
        sincePost.start();
        TextMessageEngine* messages = engine->textMessageEngine();
        const qint64 messageId = messages->createTextMessage(1, 10, 0, TextMessageType::Regular, TextMarkupType::TextPlain,
                                                             QStringLiteral("hello"), TextMessageProperties());
        QVERIFY(messageId > 0);
        messages->setTextMessagesReadTimestamps(3, {{messageId, QDateTime::currentMSecsSinceEpoch()}});

        QVERIFY(responder.waitForRequests(1, QStringLiteral("/v1/")));
        QVERIFY(sincePost.elapsed() >= kDelayMs);
        QCOMPARE(fcmTokens(responder), QStringList({QStringLiteral("android-2")}));
        QCOMPARE(responder.requests(QStringLiteral("/v1/")).first().headers.value(QLatin1String("authorization")).toString(),
                 QStringLiteral("Bearer f"));

        // A nudge goes out at once, to the targeted member's phone only; after it the queue holds
        // nothing that could still arrive.
        network_message_processor_impl::sendNudgePushNotifications(server.get(), 10, 1, {3});
        QVERIFY(responder.waitForRequests(2, QStringLiteral("/v1/")));
        QTest::qWait(int(kDelayMs));
        QCOMPARE(fcmTokens(responder), QStringList({QStringLiteral("android-2"), QStringLiteral("android-3")}));
        QVERIFY(responder.requests(QStringLiteral("/v1/")).last().body.contains("Someone is calling you"));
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
        QVERIFY(QDir().mkpath(storage));
        QFile settings(QDir(storage).filePath(QString::fromLatin1(PushNotificationSettings::kFileName)));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write(QStringLiteral("[push]\ntoken_service_host=%1\nfcm_host=%1\nfcm_project_id=p\n")
                           .arg(responder.hostPort())
                           .toUtf8());
        settings.close();

        ServerProcess server(home.path());
        server.start(ServerProcess::listenOn(storage)
                     + QStringList{QStringLiteral("--extra-ca-certificates"), certificates.caCertificateFile()});
        QVERIFY2(server.waitForOutput(QStringLiteral("Push tokens received successfully.")), qPrintable(server.output()));
        const QList<RecordedRequest> requests = responder.requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().path, QStringLiteral("/pushtoken/api/v1/push_tokens?korvel-version=2.5.2.25081015"));

        QFile id(QDir(storage).filePath(QStringLiteral("push_server_id")));
        QCOMPARE(id.size(), 16);
        QCOMPARE(id.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                     | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
        QVERIFY(server.signalAndWait(SIGTERM));
        QCOMPARE(server.exitCode(), 0);
        QVERIFY(!server.output().contains(QLatin1String("Can't access the pushtoken API")));
    }
};

QTEST_GUILESS_MAIN(tst_PushServerProgram)
#include "tst_pushserverprogram.moc"
