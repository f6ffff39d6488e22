#pragma once

// When the server-wide basic right to change one's own password is withdrawn (set to Denied),
// nobody can be made to change it any more: the forced-change mark of every marked user is
// cleared, one user update each. A child of the server, connected to the engine after the
// EngineEventHandler; main thread only.

#include <QObject>

class Engine;
class EngineEvent;

class CanUsersChangePasswordChangeWatcher : public QObject
{
    Q_OBJECT

public:
    CanUsersChangePasswordChangeWatcher(Engine* engine, QObject* parent);

    void onEngineEvent(const EngineEvent& event);

private:
    Engine* m_engine;
};
