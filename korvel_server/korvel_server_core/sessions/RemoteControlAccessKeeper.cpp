/*
 * Stores one session's remote-control grants by room and tells the affected users when they
 * change. Setting and revoking alter m_grants first, bring the pool listening in line when an
 * entry came or went, and only then send events. Signals from the pool drive the rest: a session
 * created by a granted user is told the current grants, and the end of the allower's own session
 * withdraws them.
 */
#include "RemoteControlAccessKeeper.h"

#include <korvel_server_core/fan_out/TcpConnectionFinder.h>
#include <korvel_server_core/sessions/UserSession.h>
#include <korvel_server_core/sessions/UserSessionPool.h>

#include <client_server_protocol/src/SessionCallMessages.h>

#include <QMetaObject>

using client_server_protocol::RemoteControlEnabledEvent;

RemoteControlAccessKeeper::RemoteControlAccessKeeper(UserSessionPool* pool, const QByteArray& userSessionId)
    : m_pool(pool), m_userSessionId(userSessionId)
{
}

void RemoteControlAccessKeeper::updatePoolListening()
{
    const bool listening = bool(m_sessionCreated);
    // True when the listening state already fits: no grants and not connected, or grants and
    // connected. Past this point the state must flip, so the current value alone tells which way.
    if (m_grants.isEmpty() == !listening)
        return;
    if (listening) {
        disconnect(m_sessionCreated);
        disconnect(m_sessionIsAboutToBeDestroyed);
        m_sessionCreated = {};
        m_sessionIsAboutToBeDestroyed = {};
        return;
    }
    m_sessionCreated = connect(m_pool, &UserSessionPool::userSessionCreated, this,
                               &RemoteControlAccessKeeper::onUserSessionCreated);
    m_sessionIsAboutToBeDestroyed = connect(m_pool, &UserSessionPool::userSessionIsAboutToBeDestroyed,
                                            this, &RemoteControlAccessKeeper::onUserSessionIsAboutToBeDestroyed);
}

void RemoteControlAccessKeeper::setRemoteControlEnabled(qint64 roomId, const FlatSet<qint64>& enabledUserIds)
{
    // An empty set is a withdrawal and must not be stored, since isEmpty on the map decides
    // whether the keeper listens to the pool.
    if (enabledUserIds.isEmpty()) {
        revokeRoom(roomId);
        return;
    }
    const auto entry = m_grants.find(roomId);
    if (entry == m_grants.end()) {
        m_grants.insert(roomId, enabledUserIds);
        updatePoolListening();
        sendEvent(roomId, enabledUserIds, enabledUserIds);
        return;
    }
    if (*entry == enabledUserIds)
        return;
    // The old set is compared before it is overwritten. Going from {1, 2} to {2, 3}, users 2 and 3
    // are sent {2, 3}, while user 1 lands in removed and is sent an empty set.
    FlatSet<qint64> removed;
    for (qint64 userId : *entry) {
        if (!enabledUserIds.contains(userId))
            removed.insert(userId);
    }
    *entry = enabledUserIds;
    sendEvent(roomId, enabledUserIds, enabledUserIds);
    sendEvent(roomId, {}, removed);
}

void RemoteControlAccessKeeper::onScreenSharingFinished(qint64 roomId)
{
    revokeRoom(roomId);
}

void RemoteControlAccessKeeper::revokeRoom(qint64 roomId)
{
    const auto entry = m_grants.find(roomId);
    if (entry == m_grants.end())
        return;
    // Copied because the erase destroys the entry, and the former holders are still needed as
    // recipients.
    const FlatSet<qint64> previous = *entry;
    m_grants.erase(entry);
    updatePoolListening();
    sendEvent(roomId, {}, previous);
}

bool RemoteControlAccessKeeper::isAccessGranted(qint64 userId, qint64 roomId) const
{
    const auto entry = m_grants.constFind(roomId);
    return entry != m_grants.cend() && entry->contains(userId);
}

void RemoteControlAccessKeeper::onUserSessionCreated(UserSession* session)
{
    if (session->userSessionId() == m_userSessionId)
        return;
    // The id is captured rather than the pointer, because the session may be deleted before the
    // queued call runs. With this as context, Qt drops the call if the keeper goes first.
    const QByteArray userSessionId = session->userSessionId();
    QMetaObject::invokeMethod(
        this, [this, userSessionId] { announceGrantsTo(userSessionId); }, Qt::QueuedConnection);
}

void RemoteControlAccessKeeper::announceGrantsTo(const QByteArray& userSessionId)
{
    // Checked again because the grants may have been withdrawn since the call was queued.
    if (m_grants.isEmpty() || userSessionId == m_userSessionId)
        return;
    const UserSession* session = m_pool->findUserSession(userSessionId);
    if (!session)
        return;
    const qint64 userId = session->userId();
    for (auto entry = m_grants.cbegin(); entry != m_grants.cend(); ++entry) {
        if (entry->contains(userId))
            sendEvent(entry.key(), *entry, FlatSet<qint64>{userId});
    }
}

void RemoteControlAccessKeeper::onUserSessionIsAboutToBeDestroyed(UserSession* session)
{
    if (session->userSessionId() != m_userSessionId)
        return;
    // Moving the grants out empties the map first, so updatePoolListening disconnects and the
    // events below iterate over a copy that nothing else can change.
    const QMap<qint64, FlatSet<qint64>> grants = std::exchange(m_grants, {});
    updatePoolListening();
    for (auto entry = grants.cbegin(); entry != grants.cend(); ++entry)
        sendEvent(entry.key(), {}, *entry);
}

qint64 RemoteControlAccessKeeper::allowerUserId() const
{
    const UserSession* session = m_pool->findUserSession(m_userSessionId);
    return session ? session->userId() : -1;
}

void RemoteControlAccessKeeper::sendEvent(qint64 roomId, const FlatSet<qint64>& enabledUserIds,
                                          const FlatSet<qint64>& recipients) const
{
    if (recipients.isEmpty())
        return;
    TcpConnectionFinder(m_pool)
        .byUserIds(recipients.values())
        .sendToClients(RemoteControlEnabledEvent(allowerUserId(), roomId, enabledUserIds));
}

#include "moc_RemoteControlAccessKeeper.cpp"
