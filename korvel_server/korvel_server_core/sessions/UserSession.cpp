/*
 * Holds the state of one logged-in client and passes each change on. A setter compares, stores,
 * tells the pool through tellPool and then emits the session's own signal, so listeners on either
 * path read the new value. Losing the last connection resets part of this state and, unless the
 * client can still be reached by push, leads to a deferred deletion. The destructor then takes the
 * session out of the pool before it closes the remaining connections. The key rotation runs beside
 * this, each run booking the next one with the pool.
 */
#include "UserSession.h"

#include <korvel_server_core/sessions/RemoteControlAccessKeeper.h>
#include <korvel_server_core/sessions/SvcVideoQualityManager.h>
#include <korvel_server_core/sessions/UserSessionExpirer.h>
#include <korvel_server_core/sessions/UserSessionIntervals.h>
#include <korvel_server_core/sessions/UserSessionPool.h>

#include <client_server_protocol/src/UserSessionIdHash.h>
#include <engine/Engine.h>
#include <engine/UserEngine.h>
#include <persistent_data_entities/User.h>
#include <qtaux_core/prime/GreenTimerContext.h>
#include <qtaux_core/prime/RandomUtil.h>
#include <qtaux_network/AesCrypt.h>
#include <tcp_connection/TcpConnectionPool.h>

#include <QDateTime>
#include <QTimer>
#include <QtDebug>

// Members are built in their order of declaration, so m_expirer receives a session whose device
// tokens and push key do not exist yet; its constructor must not read them.
UserSession::UserSession(qint64 userId, const QByteArray& userSessionId, ClientType clientType,
                         const QString& clientDeviceToken, const QString& voIpDeviceToken,
                         const QByteArray& pushNotificationEncryptionKey, bool isClientSignedByProductionCertificate,
                         const UserSessionServices& services, UserSessionPool* pool)
    : QObject(pool)
    , m_userId(userId)
    , m_userSessionId(userSessionId)
    , m_userSessionIdHash(client_server_protocol::userSessionIdHash(userSessionId))
    , m_creationUtcMillis(QDateTime::currentMSecsSinceEpoch())
    , m_clientType(clientType)
    , m_isClientSignedByProductionCertificate(isClientSignedByProductionCertificate)
    , m_services(services)
    , m_pool(pool)
    , m_creationMonotonicMillis(GreenTimerContext::now())
    , m_expirer(this)
    , m_clientDeviceToken(clientDeviceToken)
    , m_voIpDeviceToken(voIpDeviceToken)
    , m_pushNotificationEncryptionKey(pushNotificationEncryptionKey)
{
    // The first key comes a turn later, so whoever binds a connection to the new session in this
    // turn (the login) receives it.
    QTimer::singleShot(0, this, &UserSession::rotateUdpCryptKey);
    qDebug() << "UserSession created (userId:" << m_userId << ")";
}

UserSession::~UserSession()
{
    // The order matters. The pool is told while the session and its keeper are still whole, so the
    // keeper can withdraw its grants. The keeper is then deleted explicitly, while
    // m_userSessionId, which it holds by reference, is still alive.
    if (m_pool)
        m_pool->onUserSessionIsAboutToBeDestroyed(this);
    Q_EMIT isAboutToBeDestroyed(this);
    m_remoteControlAccessKeeper.reset();

    // The pool has forgotten the session, so these report no last connection for it. Each goes
    // once what it was handed before went out: the answer to a logout that ended the session in a
    // turn that also wrote waits for that turn's COMMIT.
    const QList<TcpConnection*> connections = m_services.connections->connectionsByUserSessionId(m_userSessionId);
    for (TcpConnection* connection : connections)
        connection->deleteAfterHeldOutput();

    const User user = m_services.engine->userEngine()->findUserByUserId(m_userId);
    qDebug().nospace().noquote() << "UserSession destroyed for user \"" << user.userName() << "\" ("
                                 << m_clientType.name() << ")";
}

QByteArray UserSession::generateUserSessionId()
{
    return RandomUtil::randomBytes(32);
}

// Equal settings return early, so repeating them, as the reset after the last connection may do,
// wakes no listener.
void UserSession::setUserSessionSettings(const UserSessionSettings& settings)
{
    if (settings == m_userSessionSettings)
        return;
    m_userSessionSettings = settings;
    tellPool(&UserSessionPool::userSessionClientSettingsChanged);
    Q_EMIT userSessionSettingsChanged(this);
}

void UserSession::setIdle(bool idle)
{
    if (idle == m_idle)
        return;
    m_idle = idle;
    tellPool(&UserSessionPool::userSessionIdleStateChanged);
    Q_EMIT idleStateChanged();
}

void UserSession::setUserIntercomSummary(const UserIntercomSummary& summary)
{
    // Compared without making the empty one: the last connection's reset sets it on every session.
    if (m_userIntercomSummary ? summary == *m_userIntercomSummary : summary == emptyUserIntercomSummary())
        return;
    // An existing summary is overwritten in place, even by an empty one, so references handed out
    // by userIntercomSummary stay valid and show the new value.
    if (m_userIntercomSummary)
        *m_userIntercomSummary = summary;
    else
        m_userIntercomSummary = std::make_unique<UserIntercomSummary>(summary);
    tellPool(&UserSessionPool::userSessionUserIntercomSummaryChanged);
    Q_EMIT userIntercomSummaryChanged();
}

const UserIntercomSummary& UserSession::userIntercomSummary() const
{
    // Filling the mutable member from a const getter is not a change: null already meant this
    // value, so nothing is signalled. Once made, the object stays for the life of the session.
    if (!m_userIntercomSummary)
        m_userIntercomSummary = std::make_unique<UserIntercomSummary>(emptyUserIntercomSummary());
    return *m_userIntercomSummary;
}

QString UserSession::voIpDeviceToken() const
{
    return m_clientType == ClientType::Android ? m_clientDeviceToken : m_voIpDeviceToken;
}

void UserSession::setVoIpDeviceToken(const QString& token)
{
    if (token == m_voIpDeviceToken)
        return;
    m_voIpDeviceToken = token;
    tellPool(&UserSessionPool::userSessionVoIpDeviceTokenChanged);
    Q_EMIT voIpDeviceTokenChanged(this);
}

void UserSession::setPushNotificationEncryptionKey(const QByteArray& key)
{
    if (key == m_pushNotificationEncryptionKey)
        return;
    m_pushNotificationEncryptionKey = key;
    tellPool(&UserSessionPool::userSessionPushNotificationEncryptionKeyChanged);
    Q_EMIT pushNotificationEncryptionKeyChanged(this);
}

UserSessionInfo UserSession::toUserSessionInfo() const
{
    // The address stays 0 without a bound connection, and also when the peer address cannot be
    // expressed as IPv4.
    quint32 ipV4Address = 0;
    const QList<TcpConnection*> connections = m_services.connections->connectionsByUserSessionId(m_userSessionId);
    if (!connections.isEmpty()) {
        bool ok = false;
        const quint32 address = connections.first()->peerAddress().toIPv4Address(&ok);
        if (ok)
            ipV4Address = address;
    }
    return UserSessionInfo(m_userSessionIdHash, m_creationUtcMillis, ipV4Address, m_clientType);
}

void UserSession::onLastTcpConnectionForThisSessionIsAboutToBeDestroyed()
{
    // Both resets come before the decision below, so listeners hear them whether the session stays
    // or goes. The idle flag and the UDP key are left as they are.
    setUserIntercomSummary(emptyUserIntercomSummary());
    setUserSessionSettings(UserSessionSettings());
    // Both conditions are required: a mobile client without a device token cannot be reached by
    // push and is deleted like a desktop one.
    if (m_clientType.isMobile() && !m_clientDeviceToken.isEmpty()) {
        // Stays reachable by push notifications until it expires or a connection binds again.
        m_pingTimes.clear();
        return;
    }
    qDebug().noquote() << "The" << m_clientType.name()
                       << "client UserSession will be deleted because the last TcpConnection with the client was destroyed.";
    // Deferred because the caller is still in the middle of taking down a connection, and the
    // destructor itself walks the session's connections.
    deleteLater();
}

void UserSession::rotateUdpCryptKey()
{
    // The key is replaced before anyone is told, so listeners that fetch udpCryptKey get the new
    // one. The previous key is not kept here.
    m_udpCryptKey = AesCrypt::generateCryptKey();
    // Each rotation books only its successor. Without a pool the chain ends, and the session keeps
    // the key it has just made.
    if (m_pool)
        m_pool->scheduleUdpCryptKeyRotation(this, UserSessionIntervals::current().udpCryptKeyRotationMs);
    tellPool(&UserSessionPool::userSessionUdpCryptKeyChanged);
    Q_EMIT udpCryptKeyChanged(this);
}

SvcVideoQualityManager* UserSession::svcVideoQualityManager()
{
    // Passing the creation time makes late creation unnoticeable: if first used 60000 ms into the
    // session, the manager may lower a limit at once, whereas one started now would have to wait
    // 2500 ms.
    if (!m_svcVideoQualityManager)
        m_svcVideoQualityManager = new SvcVideoQualityManager(this, m_creationMonotonicMillis);
    return m_svcVideoQualityManager;
}

RemoteControlAccessKeeper* UserSession::remoteControlAccessKeeper()
{
    // The keeper stores a reference to m_userSessionId, not a copy, so it must never outlive this
    // session.
    if (!m_remoteControlAccessKeeper)
        m_remoteControlAccessKeeper = std::make_unique<RemoteControlAccessKeeper>(m_pool, m_userSessionId);
    return m_remoteControlAccessKeeper.get();
}

// Takes the pool's signal as a member pointer, so one function serves every kind of change.
// Callers must store the new value first, as the pool's listeners are handed the session and read
// from it.
void UserSession::tellPool(void (UserSessionPool::*poolSignal)(UserSession*))
{
    if (m_pool)
        m_pool->onUserSessionChanged(this, poolSignal);
}

// Built on each call because the summary carries the user's id, so one shared constant would not
// compare equal across users.
UserIntercomSummary UserSession::emptyUserIntercomSummary() const
{
    return UserIntercomSummary(m_userId, {}, {}, {}, {});
}

#include "moc_UserSession.cpp"
