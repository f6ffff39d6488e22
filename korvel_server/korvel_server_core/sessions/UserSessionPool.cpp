#include "UserSessionPool.h"

#include <korvel_server_core/sessions/UserSession.h>

#include <engine/Engine.h>
#include <engine/UserEngine.h>
#include <qtaux_core/prime/GreenTimer.h>
#include <qtaux_core/prime/GreenTimerContext.h>
#include <tcp_connection/TcpConnectionPool.h>

#include <QSet>

#include <algorithm>

namespace
{
// How much earlier than its interval a GreenTimer may fire: its deadline is start + interval - this.
constexpr qint64 kGreenTimerEarlyMs = 25;
}

UserSessionPool::UserSessionPool(const UserSessionServices& services, QObject* parent)
    : QObject(parent), m_services(services), m_udpCryptKeyRotationTimer(new GreenTimer(this))
{
    m_udpCryptKeyRotationTimer->setSingleShot(true);
    connect(m_udpCryptKeyRotationTimer, &GreenTimer::timeout, this, &UserSessionPool::rotateDueUdpCryptKeys);
    connect(m_services.connections, &TcpConnectionPool::connectionIsAboutToBeDestroyed, this,
            &UserSessionPool::onConnectionIsAboutToBeDestroyed);
}

// The sessions go with the QObject base, after it has cut every connection of the pool: no pool
// signal reaches the listeners, so the session preserver keeps the snapshots, and the sessions no
// longer call the pool, whose members are gone by then. The session destructors still delete
// their connections, which the server keeps alive until then.
UserSessionPool::~UserSessionPool()
{
    for (QObject* child : children()) {
        if (auto* session = qobject_cast<UserSession*>(child))
            session->m_pool = nullptr;
    }
    m_userSessionsById.clear();
    m_userSessionsByIdHash.clear();
    m_userSessionsByUserId.clear();
}

UserSession* UserSessionPool::createUserSession(qint64 userId, const QByteArray& userSessionId, ClientType clientType,
                                                const QString& clientDeviceToken, const QString& voIpDeviceToken,
                                                const QByteArray& pushNotificationEncryptionKey,
                                                bool isClientSignedByProductionCertificate)
{
    auto* session = new UserSession(userId, userSessionId, clientType, clientDeviceToken, voIpDeviceToken,
                                    pushNotificationEncryptionKey, isClientSignedByProductionCertificate, m_services, this);
    registerUserSession(session);
    return session;
}

void UserSessionPool::registerUserSession(UserSession* session)
{
    m_userSessionsById.insert(session->userSessionId(), session);
    m_userSessionsByIdHash.insert(session->userSessionIdHash(), session);
    m_userSessionsByUserId.insert(session->userId(), session);
    // The client device token is fixed at creation, so this set changes only with the sessions.
    if (!session->clientDeviceToken().isEmpty())
        m_withClientDeviceToken.insert(session);

    Q_EMIT userSessionCreated(session);
}

UserSession* UserSessionPool::findUserSession(const QByteArray& userSessionId) const
{
    return m_userSessionsById.value(userSessionId);
}

UserSession* UserSessionPool::findUserSessionByUserSessionIdHash(const QByteArray& userSessionIdHash) const
{
    return m_userSessionsByIdHash.value(userSessionIdHash);
}

QList<UserSession*> UserSessionPool::allUserSessions() const
{
    return m_userSessionsById.values();
}

QList<UserSession*> UserSessionPool::userSessionsByUserId(qint64 userId) const
{
    return m_userSessionsByUserId.values(userId);
}

QList<UserSession*> UserSessionPool::userSessionsByUserIds(const QList<qint64>& userIds) const
{
    QList<UserSession*> sessions;
    for (qint64 userId : userIds)
        sessions += userSessionsByUserId(userId);
    return sessions;
}

QList<UserSession*> UserSessionPool::userSessionsByRoomIds(const QList<qint64>& roomIds) const
{
    QList<UserSession*> sessions;
    QSet<UserSession*> seen;
    UserEngine* userEngine = m_services.engine->userEngine();
    for (qint64 roomId : roomIds) {
        for (qint64 userId : userEngine->userIdsByRoomId(roomId)) {
            for (UserSession* session : userSessionsByUserId(userId)) {
                if (!seen.contains(session)) {
                    seen.insert(session);
                    sessions.append(session);
                }
            }
        }
    }
    return sessions;
}

void UserSessionPool::onUserSessionIsAboutToBeDestroyed(UserSession* session)
{
    // Still findable here: the intercom summary manager merges over the dying session's siblings.
    Q_EMIT userSessionIsAboutToBeDestroyed(session);
    unscheduleUdpCryptKeyRotation(session);
    m_withClientDeviceToken.remove(session);
    // An id registered again belongs to the newer session, which keeps its entries.
    if (m_userSessionsById.value(session->userSessionId()) == session)
        m_userSessionsById.remove(session->userSessionId());
    if (m_userSessionsByIdHash.value(session->userSessionIdHash()) == session)
        m_userSessionsByIdHash.remove(session->userSessionIdHash());
    m_userSessionsByUserId.remove(session->userId(), session);
}

void UserSessionPool::onUserSessionChanged(UserSession* session, void (UserSessionPool::*poolSignal)(UserSession*))
{
    Q_EMIT(this->*poolSignal)(session);
}

void UserSessionPool::scheduleUdpCryptKeyRotation(UserSession* session, qint64 intervalMs)
{
    unscheduleUdpCryptKeyRotation(session);
    // The interval is an hour, or shorter in tests: no overflow.
    const qint64 deadline =
        std::max(GreenTimerContext::now() + intervalMs - kGreenTimerEarlyMs, m_udpCryptKeyRotationTickMillis);
    const auto entry = m_udpCryptKeyRotations.emplace_hint(m_udpCryptKeyRotations.lower_bound(deadline), deadline, session);
    session->m_udpCryptKeyRotationScheduled = true;
    session->m_udpCryptKeyRotationDeadline = deadline;
    if (entry == m_udpCryptKeyRotations.begin() && m_udpCryptKeyRotationTickMillis == std::numeric_limits<qint64>::min())
        armUdpCryptKeyRotationTimer();
}

void UserSessionPool::unscheduleUdpCryptKeyRotation(UserSession* session)
{
    if (!session->m_udpCryptKeyRotationScheduled)
        return;
    session->m_udpCryptKeyRotationScheduled = false;
    // The timer may stay armed for the entry: a timeout with nothing due only re-arms it.
    const auto [first, last] = m_udpCryptKeyRotations.equal_range(session->m_udpCryptKeyRotationDeadline);
    const auto entry = std::find_if(first, last, [session](const auto& scheduled) { return scheduled.second == session; });
    if (entry != last)
        m_udpCryptKeyRotations.erase(entry);
}

void UserSessionPool::rotateDueUdpCryptKeys()
{
    const qint64 tickMillis = GreenTimerContext::now();
    m_udpCryptKeyRotationTickMillis = tickMillis;
    while (!m_udpCryptKeyRotations.empty() && m_udpCryptKeyRotations.begin()->first < tickMillis) {
        UserSession* session = m_udpCryptKeyRotations.begin()->second;
        m_udpCryptKeyRotations.erase(m_udpCryptKeyRotations.begin());
        session->m_udpCryptKeyRotationScheduled = false;
        session->rotateUdpCryptKey();
    }
    m_udpCryptKeyRotationTickMillis = std::numeric_limits<qint64>::min();
    armUdpCryptKeyRotationTimer();
}

// Armed so that its own deadline is the earliest entry's.
void UserSessionPool::armUdpCryptKeyRotationTimer()
{
    if (m_udpCryptKeyRotations.empty()) {
        m_udpCryptKeyRotationTimer->stop();
        return;
    }
    m_udpCryptKeyRotationTimer->start(m_udpCryptKeyRotations.begin()->first + kGreenTimerEarlyMs -
                                      GreenTimerContext::now());
}

void UserSessionPool::onConnectionIsAboutToBeDestroyed(TcpConnection* connection)
{
    if (connection->userSessionId().isEmpty())
        return;
    const QList<TcpConnection*> connections =
        m_services.connections->connectionsByUserSessionId(connection->userSessionId());
    if (connections.size() != 1)
        return;
    UserSession* session = m_userSessionsById.value(connection->userSessionId());
    if (!session)
        return;
    Q_EMIT lastConnectionForUserSessionIsAboutToBeDestroyed(session);
    session->onLastTcpConnectionForThisSessionIsAboutToBeDestroyed();
}

#include "moc_UserSessionPool.cpp"
