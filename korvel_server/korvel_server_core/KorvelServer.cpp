#include "KorvelServer.h"

#include <korvel_server_core/fan_out/AdminUserIdsCache.h>
#include <korvel_server_core/calls/CallManager.h>
#include <korvel_server_core/fan_out/CanUsersChangePasswordChangeWatcher.h>
#include <korvel_server_core/directory_sync/DirectoryServerSynchronizer.h>
#include <korvel_server_core/fan_out/EngineEventHandler.h>
#include <korvel_server_core/fan_out/RoomConnectionsCache.h>
#include <korvel_server_core/HeapTrim.h>
#include <storage/CommitGate.h>
#include <storage/Storage.h>
#include <engine/Engine.h>
#include <korvel_server_core/sessions/IntercomSummaryManager.h>
#include <korvel_server_core/KorvelServerHealthProbe.h>
#include <korvel_server_core/PasswordCheckQueue.h>
#include <korvel_server_core/sessions/PresenceStatusManager.h>
#include <korvel_server_core/SslCertificateManager.h>
#include <korvel_server_core/TcpSocketReceiver.h>
#include <korvel_server_core/calls/UdpDatagramProcessorHandler.h>
#include <korvel_server_core/sessions/UserSession.h>
#include <korvel_server_core/sessions/UserSessionInfoWatcher.h>
#include <korvel_server_core/sessions/UserSessionPool.h>
#include <korvel_server_core/sessions/UserSessionPreserver.h>
#include <korvel_server_core/fan_out/UsersIntercomPermissionsChangeWatcher.h>

#include <client_server_protocol/src/ConnectionMessages.h>
#include <push_notification_sender/PushNotificationSender.h>
#include <tcp_connection/TcpConnectionPool.h>
#include <udp_datagram_processor/UdpDatagramProcessor.h>

#include <qtaux_network/ConnectionAdmission.h>
#include <qtaux_network/TcpListener.h>

#include <QMetaType>
#include <QTcpSocket>
#include <QtDebug>

#include <sys/resource.h>

using client_server_protocol::NetworkMessage;

namespace
{
KorvelServer::PushNotificationSenderFactory s_pushNotificationSenderFactory = nullptr;

// Descriptors kept for what is not a client connection: the database, logs, attachment files,
// outside servers.
constexpr rlim_t kReservedDescriptors = 512;

// An accept that fails for want of descriptors makes the listener stop accepting, so the total
// bound stays below the process's descriptor limit, raised to its hard limit first.
int boundedByDescriptors(int maxConnections)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) != 0)
        return maxConnections;
    if (limit.rlim_cur < limit.rlim_max) {
        rlimit raised = limit;
        raised.rlim_cur = limit.rlim_max;
        if (::setrlimit(RLIMIT_NOFILE, &raised) == 0)
            limit = raised;
    }
    if (limit.rlim_cur == RLIM_INFINITY || limit.rlim_cur >= rlim_t(maxConnections) + kReservedDescriptors)
        return maxConnections;
    const int bounded = int(qMax<rlim_t>(limit.rlim_cur, 2 * kReservedDescriptors) - kReservedDescriptors);
    qWarning().noquote() << QStringLiteral("At most %1 connections are taken, not %2: the process may open %3 files.")
                                .arg(bounded)
                                .arg(maxConnections)
                                .arg(qulonglong(limit.rlim_cur));
    return bounded;
}
}

void KorvelServer::setPushNotificationSenderFactoryForTesting(PushNotificationSenderFactory factory)
{
    s_pushNotificationSenderFactory = factory;
}

KorvelServer::KorvelServer(const KorvelServerConfig& config, Engine* engine, QObject* parent)
    : QObject(parent), m_config(config), m_engine(engine)
{
    m_tcpConnectionPool = new TcpConnectionPool(this);
    m_userSessionPool = new UserSessionPool({m_tcpConnectionPool, m_engine, &m_config}, this);
    // Ahead of every engine listener that reads it.
    m_adminUserIdsCache = new AdminUserIdsCache(m_engine, this);
    m_fanOutServices = {m_engine, m_tcpConnectionPool, m_userSessionPool, m_adminUserIdsCache};
    // The summaries ahead of the presence, which reads them (each hears the pool's signals in turn:
    // the presence only schedules its refresh, so their order shows nowhere).
    m_intercomSummaryManager = new IntercomSummaryManager(m_fanOutServices, this);
    m_presenceStatusManager = new PresenceStatusManager(m_fanOutServices, m_intercomSummaryManager, this);
    m_pushNotificationSender = s_pushNotificationSenderFactory ? s_pushNotificationSenderFactory(m_engine, this)
                                                               : PushNotificationSender::create(m_engine, this);
    m_callManager =
        new CallManager(m_userSessionPool, m_tcpConnectionPool, m_engine, m_pushNotificationSender, this);
    m_healthProbe = new KorvelServerHealthProbe(m_engine, m_config.attachmentsDirPath(), this);
    m_sslCertificateManager = new SslCertificateManager(m_engine, this);
    // The engine's storage is its first child: known login addresses are kept there.
    auto* storage = m_engine ? m_engine->findChild<Storage*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
    m_passwordCheckQueue = new PasswordCheckQueue(this, storage ? storage->knownLoginPairDao() : nullptr);
    // A connection has few logins waiting, so real logins of one office address, one per
    // connection, always fit beside the connection bounds: no burst of them is refused unchecked.
    PasswordCheckQueue::Limits checkLimits = PasswordCheckQueue::defaultLimits();
    checkLimits.maxWaitingPerAddress = qMax(checkLimits.maxWaitingPerAddress, m_config.maxConnectionsPerAddress());
    checkLimits.maxWaiting = qMax(checkLimits.maxWaiting, m_config.maxConnections());
    m_passwordCheckQueue->setLimits(checkLimits);
    new HeapTrim(this);
    m_connectionAdmission = std::make_shared<ConnectionAdmission>(
        m_config.maxConnectionsPerAddress(), boundedByDescriptors(m_config.maxConnections()));
    m_connectionAdmission->setTurnoverObserver(&HeapTrim::noteTurnover);
    // One ledger for every listener the server makes: what a client holds outlives a restart of
    // the listener, as its connections do.
    m_connectionAdmission->setLedger(std::make_shared<ClientLedger>(m_config.holdBounds()));
    // A large frame's pages are freed as a closed connection's are, and a login ends the short
    // use of memory that its handshake and check made.
    TcpConnectionPool::setLargeFrameReleaseObserver(&HeapTrim::noteTurnover);
    connect(m_tcpConnectionPool, &TcpConnectionPool::userSessionIdSet, this, [] { HeapTrim::noteTurnover(); });

    qRegisterMetaType<QSharedPointer<NetworkMessage>>("QSharedPointer<client_server_protocol::NetworkMessage>");
    qRegisterMetaType<QSharedPointer<NetworkMessage>>("QSharedPointer<NetworkMessage>");

    new UserSessionInfoWatcher(m_fanOutServices, this);
    new UserSessionPreserver(m_userSessionPool, m_engine, m_config, this);
    auto* engineEventHandler = new EngineEventHandler(m_fanOutServices, m_pushNotificationSender, this);
    connect(this, &KorvelServer::usersImported, engineEventHandler->roomConnectionsCache(),
            &RoomConnectionsCache::clear);
    new UsersIntercomPermissionsChangeWatcher(m_engine, m_userSessionPool, this);
    new CanUsersChangePasswordChangeWatcher(m_engine, this);
    m_udpDatagramProcessor = new UdpDatagramProcessor(this);
    auto* udpHandler = new UdpDatagramProcessorHandler(m_udpDatagramProcessor, m_userSessionPool, m_engine, this);
    connect(this, &KorvelServer::usersImported, udpHandler, &UdpDatagramProcessorHandler::scheduleRead);
    m_directoryServerSynchronizer = new DirectoryServerSynchronizer(m_engine, this);

    connect(m_tcpConnectionPool, &TcpConnectionPool::networkMessage, this, &KorvelServer::onNetworkMessage);
    connect(m_userSessionPool, &UserSessionPool::userSessionUdpCryptKeyChanged, this,
            &KorvelServer::onUserSessionUdpCryptKeyChanged);
    connect(m_sslCertificateManager, &SslCertificateManager::changed, this, &KorvelServer::onSslCertificateChanged);
}

KorvelServer::~KorvelServer()
{
    delete m_passwordCheckQueue;
    m_passwordCheckQueue = nullptr;
    // Sessions end while their connections still exist; the pool's deletion tells no listener.
    delete m_userSessionPool;
    m_userSessionPool = nullptr;
    delete m_tcpConnectionPool;
    m_tcpConnectionPool = nullptr;
}

void KorvelServer::startListening()
{
    m_isListeningRequested = true;
    if (m_sslCertificateManager->isReady())
        restartTcpUdpListeners();
    else
        qDebug().noquote() << "Waiting for the SSL certificate before listening...";
}

void KorvelServer::onSslCertificateChanged()
{
    if (m_tcpListener || m_isListeningRequested)
        restartTcpUdpListeners();
}

void KorvelServer::restartTcpUdpListeners()
{
    if (!m_sslCertificateManager->isReady()) {
        m_sslCertificateManager->waitForCertificate();
        // Its changed may have listened already.
        if (m_tcpListener)
            return;
    }
    const bool isFirst = !m_tcpListener;
    HostPort hostPort = m_config.listenHostPort();
    if (m_tcpListener) {
        hostPort = listenHostPort();
        delete m_tcpListener;
        m_tcpListener = nullptr;
    }
    const SslCertificate& certificate = m_sslCertificateManager->sslCertificate();
    m_tcpListener = new TcpListener(hostPort, certificate.certificate(), certificate.privateKey(), this);
    m_tcpListener->setConnectionAdmission(m_connectionAdmission);
    connect(m_tcpListener, &TcpListener::newConnection, this, &KorvelServer::onNewConnection);
    m_udpDatagramProcessor->restartUdpListener(m_tcpListener->serverPort());
    if (isFirst && m_isListeningRequested)
        Q_EMIT listening();
}

void KorvelServer::onNewConnection(QTcpSocket* socket)
{
    TcpSocketReceiver::receive(socket, socketHandOff());
}

SocketHandOff KorvelServer::socketHandOff()
{
    return {this, [this](QTcpSocket* socket, bool isHttp) {
                if (isHttp)
                    Q_EMIT httpRequest(socket);
                else
                    m_tcpConnectionPool->createConnection(socket);
            }};
}

void KorvelServer::onNetworkMessage(const NetworkMessage& message, TcpConnection* connection)
{
    Q_EMIT networkMessage(message, connection);
}

void KorvelServer::sendUdpCryptKeyChangedEvent(const QByteArray& userSessionId, const QByteArray& udpCryptKey)
{
    const QList<TcpConnection*> connections = m_tcpConnectionPool->connectionsByUserSessionId(userSessionId);
    if (connections.isEmpty())
        return;
    connections.first()->sendToClient(client_server_protocol::UdpCryptKeyChangedEvent(udpCryptKey));
}

void KorvelServer::onUserSessionUdpCryptKeyChanged(UserSession* session)
{
    sendUdpCryptKeyChangedEvent(session->userSessionId(), session->udpCryptKey());
}

void KorvelServer::setCommitGate(CommitGate* gate)
{
    m_tcpConnectionPool->setCommitGate(gate);
    m_sslCertificateManager->setCommitGate(gate);
    // A lost turn's (or event's) membership and user changes come with no event that would clear
    // the room audiences and administrator ids resolved from them meanwhile.
    if (gate) {
        for (RoomConnectionsCache* cache : findChildren<RoomConnectionsCache*>()) {
            connect(gate, &CommitGate::rolledBack, cache, &RoomConnectionsCache::clear);
            connect(gate, &CommitGate::scopeRolledBack, cache, &RoomConnectionsCache::clear);
        }
        connect(gate, &CommitGate::rolledBack, m_adminUserIdsCache, &AdminUserIdsCache::invalidate);
        connect(gate, &CommitGate::scopeRolledBack, m_adminUserIdsCache, &AdminUserIdsCache::invalidate);
    }
}

CommitGate* KorvelServer::commitGate() const
{
    return m_tcpConnectionPool->commitGate();
}

HostPort KorvelServer::listenHostPort() const
{
    if (!m_tcpListener)
        return {};
    return HostPort(m_tcpListener->serverAddress().toString(), m_tcpListener->serverPort());
}

#include "moc_KorvelServer.cpp"
