/*
 * Derives the one presence status others see for a user from the sessions, the status the user
 * chose and the merged intercom summary. Pool and connection signals do not compute anything
 * themselves: they queue a refresh by user id, which recomputes the status, compares it with the
 * last one kept and sends an event on a difference. m_finalStatuses serves both as the cache for
 * finalPresenceStatus and as the value the next refresh is compared with.
 */
#include "PresenceStatusManager.h"

#include <korvel_server_core/sessions/IntercomSummaryManager.h>
#include <korvel_server_core/fan_out/TcpConnectionFinder.h>
#include <korvel_server_core/sessions/UserSession.h>
#include <korvel_server_core/sessions/UserSessionPool.h>

#include <client_server_protocol/src/SessionCallMessages.h>
#include <tcp_connection/TcpConnectionPool.h>

#include <QTimer>
#include <QtDebug>

PresenceStatusManager::PresenceStatusManager(const FanOutServices& services,
                                             const IntercomSummaryManager* intercomSummaries, QObject* parent)
    : QObject(parent), m_services(services), m_intercomSummaries(intercomSummaries)
{
    UserSessionPool* pool = m_services.sessions;
    connect(pool, &UserSessionPool::userSessionCreated, this, &PresenceStatusManager::scheduleRefresh);
    connect(pool, &UserSessionPool::userSessionIsAboutToBeDestroyed, this, &PresenceStatusManager::scheduleRefresh);
    connect(pool, &UserSessionPool::lastConnectionForUserSessionIsAboutToBeDestroyed, this,
            &PresenceStatusManager::scheduleRefresh);
    connect(pool, &UserSessionPool::userSessionIdleStateChanged, this, &PresenceStatusManager::scheduleRefresh);
    connect(pool, &UserSessionPool::userSessionUserIntercomSummaryChanged, this, &PresenceStatusManager::scheduleRefresh);
    // A connection that gets its session id can end the state in which the session has no
    // connections, so it needs a refresh as well.
    connect(m_services.connections, &TcpConnectionPool::userSessionIdSet, this,
            &PresenceStatusManager::onUserSessionIdSet);
}

// Answers from the cache when it can; a status changed by a signal shows here once the queued
// refresh has run.
PresenceStatus PresenceStatusManager::finalPresenceStatus(qint64 userId)
{
    const auto it = m_finalStatuses.constFind(userId);
    if (it != m_finalStatuses.cend())
        return it.value();
    const PresenceStatus status = computeFinalPresenceStatus(userId);
    m_finalStatuses.insert(userId, status);
    return status;
}

void PresenceStatusManager::setPresenceStatus(qint64 userId, PresenceStatus status)
{
    // The choice is kept apart from the final status, and nothing here removes it when the
    // sessions end, so it applies again when the user returns.
    m_chosenStatuses.insert(userId, status);
    scheduleRefreshByUserId(userId);
}

void PresenceStatusManager::onUserSessionIdSet(TcpConnection* connection)
{
    UserSession* session = m_services.sessions->findUserSession(connection->userSessionId());
    if (!session) {
        // The id is a credential: its length only.
        qCritical() << "UserSession not found by userSessionId of length" << connection->userSessionId().size();
        return;
    }
    scheduleRefresh(session);
}

void PresenceStatusManager::scheduleRefresh(UserSession* session)
{
    scheduleRefreshByUserId(session->userId());
}

void PresenceStatusManager::scheduleRefreshByUserId(qint64 userId)
{
    // Runs from the event loop, after the signal's handlers have returned: the
    // about-to-be-destroyed signals come while the old state still stands, and computing at once
    // would count what is going away. The user id is captured because the session may be gone by
    // then. With this as context, the call is dropped if the manager is destroyed first.
    QTimer::singleShot(0, this, [this, userId] { refreshFinalPresenceStatus(userId); });
}

void PresenceStatusManager::refreshFinalPresenceStatus(qint64 userId)
{
    const PresenceStatus status = computeFinalPresenceStatus(userId);
    // A user without an entry counts as offline, so a first refresh that finds no sessions sends
    // nothing. Several refreshes queued by one burst of signals end here after the first.
    if (status == m_finalStatuses.value(userId, PresenceStatus::Offline))
        return;
    m_finalStatuses.insert(userId, status);
    const client_server_protocol::PresenceStatusChangedEvent event(QMap<qint64, PresenceStatus>{{userId, status}});
    TcpConnectionFinder(m_services).byMutualRoomsOfUserAndAdmins(userId).sendToClients(event);
}

// The order of the tests is the priority: no sessions, then the chosen status, then idleness, then
// the intercom. A user whose sessions are all idle is thus Away even while receiving intercom
// audio.
PresenceStatus PresenceStatusManager::computeFinalPresenceStatus(qint64 userId) const
{
    const QList<UserSession*> sessions = m_services.sessions->userSessionsByUserId(userId);
    if (sessions.isEmpty())
        return PresenceStatus::Offline;
    // Available, chosen or by default, leaves the decision to the tests below; another choice
    // overrides them.
    const PresenceStatus chosen = m_chosenStatuses.value(userId, PresenceStatus::Available);
    if (chosen != PresenceStatus::Available)
        return chosen;
    if (isEveryUserSessionIsIdleOrNoConnections(sessions))
        return PresenceStatus::Away;
    const UserIntercomSummary summary = m_intercomSummaries->userIntercomSummary(userId);
    // Audio in either direction counts, from any of the user's sessions; camera rooms alone do not
    // make the user busy.
    if (!summary.peersToReceiveAudioFrom().roomIds().isEmpty() || !summary.peersToStreamAudioTo().roomIds().isEmpty())
        return PresenceStatus::BusyMeeting;
    return PresenceStatus::Available;
}

bool PresenceStatusManager::isEveryUserSessionIsIdleOrNoConnections(const QList<UserSession*>& sessions) const
{
    if (sessions.isEmpty()) {
        qCritical() << "Must never enter here";
        return false;
    }
    for (UserSession* session : sessions) {
        // One session that is both active and connected is enough for false. An idle session with
        // a connection beside an active one without connections gives true.
        if (!session->isIdle() && !m_services.connections->connectionsByUserSessionId(session->userSessionId()).isEmpty())
            return false;
    }
    return true;
}

#include "moc_PresenceStatusManager.cpp"
