#pragma once

// A user session's lifetime: the session is deleted (later, on the event loop) once its client
// has been silent for the whole time its client type allows: web sessions for the configured
// web API time-out, Android and iOS sessions for the mobile time-out, desktop and unknown client
// types never. Every accepted client message restarts the full lifetime through touch().
// A child of its session; main thread only.

#include <persistent_data_entities/ClientType.h>

#include <QObject>

class GreenTimer;
class KorvelServerConfig;
class UserSession;

class UserSessionExpirer : public QObject
{
    Q_OBJECT

public:
    explicit UserSessionExpirer(UserSession* session);

    // The client was heard from now.
    void touch();
    // UTC milliseconds of the construction or of the latest touch.
    qint64 lastAccessedByClientUtcMillis() const { return m_lastAccessedByClientUtcMillis; }

    // The lifetime of a session of that client type in milliseconds; -1 for none.
    static qint64 timeoutMillis(ClientType clientType, const KorvelServerConfig& config);

private Q_SLOTS:
    void onExpireTimeout();

private:
    UserSession* m_session;
    qint64 m_lastAccessedByClientUtcMillis;
    GreenTimer* m_timer = nullptr; // null for client types that do not expire
};
