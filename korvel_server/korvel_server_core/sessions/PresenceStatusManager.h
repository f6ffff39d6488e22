#pragma once

// Decides the presence others see for each user from the status the user chose and the live state
// of the user's sessions, and announces every change to everyone who shares a room with the user
// and to all administrators. Whatever may change an input schedules a refresh for the next
// event-loop turn, when the change is complete (a dying session has left the pool, a lost
// connection the connection pool); a refresh that finds no change sends nothing.
// Chosen statuses live in memory only (lost on restart). A child of the server; main thread only.

#include <korvel_server_core/fan_out/FanOutServices.h>

#include <persistent_data_entities/PresenceStatus.h>

#include <QHash>
#include <QList>
#include <QObject>

class IntercomSummaryManager;
class TcpConnection;
class UserSession;

class PresenceStatusManager : public QObject
{
    Q_OBJECT

public:
    PresenceStatusManager(const FanOutServices& services, const IntercomSummaryManager* intercomSummaries,
                          QObject* parent);

    // The last computed presence; a user not seen yet is computed and stored now, without an event.
    PresenceStatus finalPresenceStatus(qint64 userId);
    void setPresenceStatus(qint64 userId, PresenceStatus status);
    PresenceStatus computeFinalPresenceStatus(qint64 userId) const;
    bool isEveryUserSessionIsIdleOrNoConnections(const QList<UserSession*>& sessions) const;

public Q_SLOTS:
    void onUserSessionIdSet(TcpConnection* connection);
    void scheduleRefresh(UserSession* session);
    void scheduleRefreshByUserId(qint64 userId);
    void refreshFinalPresenceStatus(qint64 userId);

private:
    FanOutServices m_services;
    const IntercomSummaryManager* m_intercomSummaries;
    QHash<qint64, PresenceStatus> m_chosenStatuses;
    QHash<qint64, PresenceStatus> m_finalStatuses;
};
