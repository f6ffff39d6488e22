#pragma once

// Keeps every session's intercom summary within what its user may do: when a membership is
// created, changed or deleted, the summaries of that user's sessions are reduced to the permitted
// rooms; when the basic public or private room permissions change any of the five intercom
// switches, every session's. A session whose summary changes signals it, so its peers, the
// presence and the UDP relay follow. A child of the server, connected to the engine after the
// EngineEventHandler; main thread only.

#include <QObject>

class Engine;
class EngineEvent;
class UserSession;
class UserSessionPool;

class UsersIntercomPermissionsChangeWatcher : public QObject
{
    Q_OBJECT

public:
    UsersIntercomPermissionsChangeWatcher(Engine* engine, UserSessionPool* sessions, QObject* parent);

    void onEngineEvent(const EngineEvent& event);

private:
    void restrict(const QList<UserSession*>& sessions);

    Engine* m_engine;
    UserSessionPool* m_sessions;
};
