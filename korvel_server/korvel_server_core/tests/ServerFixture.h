#pragma once

// The server core as the program builds it, for the tests of sessions and what is sent to them:
// a real engine over the storage cache over SQLite in a temporary folder, a KorvelServer
// listening with TLS on 127.0.0.1, and real TLS clients whose connections tests bind to sessions
// directly (the login's binding without the login). Main thread only.

#include <korvel_server_core/KorvelServer.h>

#include <client_server_protocol/src/NetworkMessage.h>
#include <persistent_data_entities/ClientType.h>

#include <push_notification_sender/PushNotificationSender.h>
#include <storage/StorageCache.h>

#include <QPointer>
#include <QSslSocket>
#include <QTemporaryDir>

#include <memory>

class Engine;
class StorageImpl;
class UserSession;
class UserSessionPool;

struct TestClient
{
    std::unique_ptr<QSslSocket> socket;
    QPointer<TcpConnection> connection;
    QByteArray buffer;
    QList<QByteArray> pending; // whole envelopes read but not yet handed out

    // At least the next `count` messages the server sent, parsed, with any that came along in the
    // same reads (fewer if the server closed the socket).
    QList<QSharedPointer<client_server_protocol::NetworkMessage>> read(int count);
    // Every message up to and including the first of that type (all that came if none did).
    QList<QSharedPointer<client_server_protocol::NetworkMessage>> readUntil(client_server_protocol::NetworkMessageType type);
    // Sends the client a marker through the server and reads up to it: what came before it.
    QList<QSharedPointer<client_server_protocol::NetworkMessage>> readUpToMarker();
    // Closes the client's side and serves the event loop until the server's connection is gone.
    bool closeAndWait();
};

// The fixture's push notification sender: records instead of sending.
class RecordingPushNotificationSender : public PushNotificationSender
{
public:
    using PushNotificationSender::PushNotificationSender;

    void sendCallPushNotification(const CallPushNotification& notification) override { calls << notification; }
    void enqueueTextMessagePushNotification(const TextMessagePushNotification& notification) override
    {
        enqueuedTextMessages << notification;
    }
    void sendTextMessagePushNotification(const TextMessagePushNotification& notification) override
    {
        sentTextMessages << notification;
    }
    void sendNudgePushNotification(const NudgePushNotification& notification) override { nudges << notification; }

    QList<CallPushNotification> calls;
    QList<TextMessagePushNotification> enqueuedTextMessages;
    QList<TextMessagePushNotification> sentTextMessages;
    QList<NudgePushNotification> nudges;
};

class ServerFixture
{
public:
    explicit ServerFixture(qint32 webApiSessionTimeoutInSec = 1800, qint32 mobileSessionTimeoutInSec = 604800);
    ~ServerFixture();

    bool isValid() const { return m_server != nullptr; }
    const QString& dirPath() const { return m_dirPath; }
    Engine* engine() const { return m_engine.get(); }
    // The SQL storage under the engine's cache.
    StorageImpl* storage() const;
    // The engine's cache over it.
    StorageCache* storageCache() const { return m_storageCache; }
    KorvelServer* server() const { return m_server.get(); }
    UserSessionPool* sessions() const;
    RecordingPushNotificationSender* pushes() const;
    // Deletes the server as the program does at shutdown; the engine stays.
    void deleteServer();
    // A new server over the same engine, as after a restart (after its first turn).
    void startServer();

    // "user<id>" with status Active, through the engine.
    void addUser(qint64 userId, bool isAdmin = false);
    // A public room "room<id>" with these members, through the engine.
    void addRoom(qint64 roomId, const QList<qint64>& memberIds);

    // A connected binary client; handshaken as version 21 unless told otherwise. Null on failure.
    // Its first frame (a HandshakeRequest) has reached the server's listeners when this returns.
    // It trusts the server's own certificate unless given the CA that issued it.
    std::unique_ptr<TestClient> connectClient(bool handshaken = true, const QSslCertificate& trusted = QSslCertificate());
    UserSession* createSession(qint64 userId, ClientType clientType, const QString& clientDeviceToken = {});
    void bind(TestClient& client, UserSession* session);

private:
    qint32 m_webApiSessionTimeoutInSec;
    qint32 m_mobileSessionTimeoutInSec;
    QTemporaryDir m_dir;
    QString m_dirPath;
    QPointer<StorageImpl> m_storage;
    QPointer<StorageCache> m_storageCache;
    std::unique_ptr<Engine> m_engine;
    std::unique_ptr<KorvelServer> m_server;
    static inline int s_liveFixtures = 0;
};
