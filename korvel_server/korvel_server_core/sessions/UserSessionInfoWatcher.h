#pragma once

// Tells every client of a user about the user's sessions: created, changed (a connection bound or
// the last one lost) and deleted, so a user's clients can list and end each other. Each event goes
// out on the next event-loop turn, when its change is complete, to the newest connection of each
// of the user's sessions; a session gone by then causes no created or changed event.
// A child of the server; main thread only.

#include <korvel_server_core/fan_out/FanOutServices.h>

#include <QObject>

class UserSessionInfoWatcher : public QObject
{
    Q_OBJECT

public:
    UserSessionInfoWatcher(const FanOutServices& services, QObject* parent);

    void sendUserSessionCreatedEvent(const QByteArray& userSessionId);
    void sendUserSessionInfoUpdatedEvent(const QByteArray& userSessionId);

private:
    FanOutServices m_services;
};
