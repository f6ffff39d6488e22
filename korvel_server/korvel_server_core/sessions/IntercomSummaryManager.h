#pragma once

// Merges the intercom summaries of all sessions of a user into the one summary others see (each
// of the four room sets the ascending union over the sessions), and sends it to the users who
// share a room with the user whenever one session's summary changes. A dying session first
// withdraws its part, while the pool still lists it, so its peers get the remaining sessions'
// summary at once. Keeps no state: every merge is computed from the sessions.
// A child of the server; main thread only.

#include <korvel_server_core/fan_out/FanOutServices.h>

#include <persistent_data_entities/UserIntercomSummary.h>

#include <QObject>

class UserSession;

class IntercomSummaryManager : public QObject
{
    Q_OBJECT

public:
    IntercomSummaryManager(const FanOutServices& services, QObject* parent);

    // A user without sessions has its id with four empty sets.
    UserIntercomSummary userIntercomSummary(qint64 userId) const;

public Q_SLOTS:
    void onUserSessionIsAboutToBeDestroyed(UserSession* session);
    void onUserSessionUserIntercomSummaryChanged(UserSession* session);

private:
    FanOutServices m_services;
};
