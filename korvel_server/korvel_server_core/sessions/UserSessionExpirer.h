#pragma once

// A user session's lifetime: the session is deleted (later, on the event loop) once its client
// has been silent for the whole time its client type allows: web sessions for the configured
// web API time-out, Android and iOS sessions for the mobile time-out, desktop and unknown client
// types never. Every accepted client message restarts the full lifetime through touch().
// A member of its session, not a QObject: most sessions never expire, and each would pay for an
// object they do not need. Main thread only.

#include <persistent_data_entities/ClientType.h>

#include <QtGlobal>

#include <memory>

class GreenTimer;
class KorvelServerConfig;
class UserSession;

class UserSessionExpirer
{
public:
    // Reads the session's client type and server, which must be set already.
    explicit UserSessionExpirer(UserSession* session);
    ~UserSessionExpirer();
    Q_DISABLE_COPY_MOVE(UserSessionExpirer)

    // The client was heard from now.
    void touch();
    // UTC milliseconds of the construction or of the latest touch.
    qint64 lastAccessedByClientUtcMillis() const { return m_lastAccessedByClientUtcMillis; }

    // The lifetime of a session of that client type in milliseconds; -1 for none.
    static qint64 timeoutMillis(ClientType clientType, const KorvelServerConfig& config);

private:
    void onExpireTimeout();

    UserSession* m_session;
    qint64 m_lastAccessedByClientUtcMillis;
    std::unique_ptr<GreenTimer> m_timer; // null for client types that do not expire
};
