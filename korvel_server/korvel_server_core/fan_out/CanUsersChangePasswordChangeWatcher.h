#pragma once

// When the server-wide basic right to change one's own password is withdrawn (set to Denied),
// nobody can be made to change it any more: the forced-change mark of every marked user is
// cleared, one user update each. A child of the server, connected to the engine after the
// EngineEventHandler; main thread only.

#include <QObject>

class EngineEvent;
class KorvelServer;

class CanUsersChangePasswordChangeWatcher : public QObject
{
    Q_OBJECT

public:
    explicit CanUsersChangePasswordChangeWatcher(KorvelServer* server);

    void onEngineEvent(const EngineEvent& event);

private:
    KorvelServer* m_server;
};
