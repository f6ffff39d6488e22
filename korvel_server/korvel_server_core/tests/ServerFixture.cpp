#include "ServerFixture.h"

#include "TestServerCertificate.h"
#include "TlsTestPeer.h"

#include <korvel_server_core/SslCertificateManager.h>
#include <korvel_server_core/sessions/UserSession.h>
#include <korvel_server_core/sessions/UserSessionPool.h>

#include <client_server_protocol/src/ConnectionMessages.h>
#include <engine/Engine.h>
#include <engine/RoomEngine.h>
#include <engine/ServerPropertyEngine.h>
#include <engine/UserEngine.h>
#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserToRoomRelation.h>
#include <storage/CommitGate.h>
#include <storage/StorageCache.h>
#include <storage_cache/createStorageCache.h>
#include <storage_impl/StorageImpl.h>
#include <tcp_connection/TcpConnectionPool.h>
#include <tcp_connection/impl/TcpSocketWorker.h>

#include <QDebug>
#include <QDeadlineTimer>
#include <QSet>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QUdpSocket>

using client_server_protocol::NetworkMessage;

namespace
{

// The server binds its UDP relay to its TCP port's number, and ends when that UDP port is taken:
// under parallel tests another program may hold the number the system gave the TCP side.
quint16 portFreeForTcpAndUdp()
{
    for (int attempt = 0; attempt < 64; ++attempt) {
        QTcpServer tcp;
        if (!tcp.listen(QHostAddress(QStringLiteral("127.0.0.1")), 0))
            continue;
        QUdpSocket udp;
        if (udp.bind(QHostAddress::Any, tcp.serverPort(), QAbstractSocket::DontShareAddress))
            return tcp.serverPort();
    }
    return 0;
}

} // namespace

QList<QSharedPointer<NetworkMessage>> TestClient::read(int count)
{
    if (pending.size() < count)
        pending += readEnvelopes(socket.get(), buffer, int(count - pending.size()));
    QList<QSharedPointer<NetworkMessage>> messages;
    for (const QByteArray& envelope : std::exchange(pending, {}))
        messages.append(QSharedPointer<NetworkMessage>(NetworkMessage::createFromByteArray(envelope)));
    return messages;
}

QList<QSharedPointer<NetworkMessage>> TestClient::readUntil(client_server_protocol::NetworkMessageType type)
{
    QList<QSharedPointer<NetworkMessage>> messages;
    for (;;) {
        if (pending.isEmpty())
            pending = readEnvelopes(socket.get(), buffer, 1);
        if (pending.isEmpty())
            return messages;
        messages.append(QSharedPointer<NetworkMessage>(NetworkMessage::createFromByteArray(pending.takeFirst())));
        if (messages.constLast() && messages.constLast()->type() == type)
            return messages;
    }
}

QList<QSharedPointer<NetworkMessage>> TestClient::readUpToMarker()
{
    // A type no part of the server sends on its own.
    connection->sendToClient(client_server_protocol::HandshakeRequest(-7, 21, HostPort(), {}));
    QList<QSharedPointer<NetworkMessage>> messages = readUntil(client_server_protocol::NetworkMessageType::HandshakeRequest);
    if (!messages.isEmpty())
        messages.removeLast();
    return messages;
}

bool TestClient::closeAndWait()
{
    socket->disconnectFromHost();
    const QDeadlineTimer patience(60000);
    while (connection && !patience.hasExpired())
        QTest::qWait(10);
    return !connection;
}

ServerFixture::ServerFixture(qint32 webApiSessionTimeoutInSec, qint32 mobileSessionTimeoutInSec)
    : m_webApiSessionTimeoutInSec(webApiSessionTimeoutInSec), m_mobileSessionTimeoutInSec(mobileSessionTimeoutInSec)
{
    ++s_liveFixtures;
    KorvelServer::setPushNotificationSenderFactoryForTesting(
        [](Engine*, QObject* parent) -> PushNotificationSender* { return new RecordingPushNotificationSender(parent); });
    if (!m_dir.isValid())
        return;
    m_dirPath = m_dir.path();
    m_storage = new StorageImpl(m_dirPath + QStringLiteral("/korvel.db"), nullptr);
    StorageCache* cache = createStorageCache(m_storage, nullptr);
    m_storageCache = cache;
    // As the program: a failed COMMIT's writes leave the memory over the database too.
    QObject::connect(m_storage->commitGate(), &CommitGate::rolledBack, cache, &StorageCache::clear);
    m_engine.reset(Engine::create(cache, nullptr));
    startServer();
}

void ServerFixture::startServer()
{
    m_server.reset();
    m_engine->serverPropertyEngine()->setSelfSignedSslCertificateOptions(testSelfSignedCertificate());
    m_server = std::make_unique<KorvelServer>(
        KorvelServerConfig(HostPort(QStringLiteral("127.0.0.1"), portFreeForTcpAndUdp()), false, m_dirPath + QStringLiteral("/attachments"),
                           m_webApiSessionTimeoutInSec, m_mobileSessionTimeoutInSec),
        m_engine.get(), nullptr);
    // As the program: answers and events wait for their turn's COMMIT.
    m_server->setCommitGate(m_storage->commitGate());
    m_server->restartTcpUdpListeners();
    // The first turn, as the program's: the snapshot restore runs before the test goes on.
    QTest::qWait(1);
}

ServerFixture::~ServerFixture()
{
    m_server.reset();
    m_engine.reset();
    // Another fixture's workers may still be live, so only the last fixture waits.
    if (--s_liveFixtures == 0 && !socketWorkersEnded())
        qWarning() << "Socket workers still live after 20 s:" << tcp_connection_impl::TcpSocketWorker::liveCount();
}

StorageImpl* ServerFixture::storage() const
{
    return m_storage;
}

UserSessionPool* ServerFixture::sessions() const
{
    return m_server->userSessionPool();
}

RecordingPushNotificationSender* ServerFixture::pushes() const
{
    return static_cast<RecordingPushNotificationSender*>(m_server->pushNotificationSender());
}

void ServerFixture::deleteServer()
{
    m_server.reset();
}

void ServerFixture::addUser(qint64 userId, bool isAdmin)
{
    m_engine->userEngine()->createUser(User(userId, QStringLiteral("user%1").arg(userId), QStringLiteral("hash"),
                                            UserStatus::Active, isAdmin, UserProperties(), 1, 1));
}

void ServerFixture::addRoom(qint64 roomId, const QList<qint64>& memberIds)
{
    QList<UserToRoomRelation> relations;
    for (qint64 userId : memberIds)
        relations.append(UserToRoomRelation(userId, roomId, UserToRoomRelationProperties()));
    m_engine->roomEngine()->createRoom(
        Room(roomId, RoomType::Public, QStringLiteral("room%1").arg(roomId), RoomProperties(), 1, 1), relations);
}

std::unique_ptr<TestClient> ServerFixture::connectClient(bool handshaken, const QSslCertificate& trusted)
{
    QSignalSpy created(m_server->tcpConnectionPool(), &TcpConnectionPool::connectionCreated);
    // Listening before the socket exists: the dispatch cannot come before this sees it.
    QObject listener;
    QSet<TcpConnection*> dispatched;
    QObject::connect(m_server->tcpConnectionPool(), &TcpConnectionPool::networkMessage, &listener,
                     [&dispatched](const NetworkMessage&, TcpConnection* connection) { dispatched.insert(connection); });
    auto client = std::make_unique<TestClient>();
    client->socket = connectTlsClient(m_server->listenHostPort().port(),
                                      trusted.isNull() ? m_server->sslCertificateManager()->sslCertificate().certificate()
                                                       : trusted);
    if (!client->socket)
        return nullptr;
    // Any first frame makes the socket a binary client. It is dispatched before this returns: coming
    // later, it would be answered by a processor attached meanwhile, and a client meant to stay
    // without a handshake would get one.
    client->socket->write(frameOf(client_server_protocol::HandshakeRequest(1, 21, HostPort(), {1})));
    if (created.isEmpty() && !created.wait(30000))
        return nullptr;
    client->connection = created.first().first().value<TcpConnection*>();
    if (!QTest::qWaitFor([&] { return !client->connection || dispatched.contains(client->connection); }, 30000)
        || !client->connection)
        return nullptr;
    if (handshaken)
        client->connection->setClientProtocolVersion(21);
    return client;
}

UserSession* ServerFixture::createSession(qint64 userId, ClientType clientType, const QString& clientDeviceToken)
{
    return sessions()->createUserSession(userId, UserSession::generateUserSessionId(), clientType, clientDeviceToken,
                                         QString(), QByteArray(), false);
}

void ServerFixture::bind(TestClient& client, UserSession* session)
{
    client.connection->setUserSessionId(session->userSessionId());
}
