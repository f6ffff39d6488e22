#pragma once

// The session snapshot engine over the storage (whose snapshot DAO always reaches the database);
// see UserSessionSnapshotEngine.h. Declares engineEvent like every sub-engine, never emits it.

#include <engine/EngineEvent.h>
#include <engine/UserSessionSnapshotEngine.h>

class Engine;
class Storage;

namespace engine_impl
{
class UserSessionSnapshotEngineImpl : public UserSessionSnapshotEngine
{
    Q_OBJECT

public:
    UserSessionSnapshotEngineImpl(Storage* storage, Engine* engine);

    QList<UserSessionSnapshot> takeAllUserSessionSnapshots() override;
    void replaceAllUserSessionSnapshots(const QList<UserSessionSnapshot>& userSessionSnapshots) override;
    void saveUserSessionSnapshot(const UserSessionSnapshot& userSessionSnapshot) override;
    void deleteUserSessionSnapshot(const QByteArray& userSessionId) override;
    void deleteUserSessionSnapshotsByUserId(qint64 userId) override;

signals:
    void engineEvent(const EngineEvent& event);

private:
    Storage* m_storage;
    Engine* m_engine;
};
}
