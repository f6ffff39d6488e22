#pragma once

// Keeps the sessions meant to outlive their connections (web sessions, mobile ones with a device
// token) as snapshots in the database and restores them after a restart, so such clients need not
// log in again. A snapshot is saved at the session's creation and on every change of its tokens or
// push key, all of them every 60000 ms, and deleted when the session ends. The restore runs once,
// on the first event-loop turn, and gives each restored session a full new lifetime; an expired
// snapshot is dropped. Shutdown deletes the sessions without pool signals, so the snapshots stay.
// A child of the server; main thread only.

#include <persistent_data_entities/UserSessionSnapshot.h>

#include <QObject>

class Engine;
class GreenTimer;
class KorvelServerConfig;
class UserSession;
class UserSessionPool;

class UserSessionPreserver : public QObject
{
    Q_OBJECT

public:
    UserSessionPreserver(UserSessionPool* sessions, Engine* engine, const KorvelServerConfig& config, QObject* parent);

    static constexpr qint64 SaveAllIntervalMs = 60000;

    static bool isPreservable(const UserSession* session);
    static UserSessionSnapshot makeUserSessionSnapshot(const UserSession* session);

    void saveUserSessionSnapshot(UserSession* session);
    void saveAllUserSessionSnapshots();
    void deleteUserSessionSnapshot(UserSession* session);
    void restoreUserSessionsFromSnapshots();
    bool isUserSessionSnapshotExpired(const UserSessionSnapshot& snapshot) const;

private:
    UserSessionPool* m_sessions;
    Engine* m_engine;
    const KorvelServerConfig& m_config;
    GreenTimer* m_saveTimer;
};
