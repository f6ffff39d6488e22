#pragma once

// The user engine over the storage; see UserEngine.h. No state of its own; the deletion that an
// update to DeletionInProgress schedules is a timer call on this object, dropped with it.

#include <engine/EngineEvent.h>
#include <engine/UserEngine.h>

class Engine;
class Storage;

namespace engine_impl
{
class UserEngineImpl : public UserEngine
{
    Q_OBJECT

public:
    UserEngineImpl(Storage* storage, Engine* engine);

    qint64 nextUserId() override;
    void createUser(const User& user) override;
    void updateUser(const User& user) override;
    void deleteUser(qint64 userId) override;
    UserSet selectAllUsers() override;
    User findUserByUserId(qint64 userId) override;
    User findUserByUserName(const QString& userName) override;
    User findUserByEmailAddress(const QString& emailAddress) override;
    UserSet selectUsersByUserIds(const FlatSet<qint64>& userIds) override;
    UserSet selectUsersByRoomId(qint64 roomId) override;
    FlatSet<qint64> userIdsByRoomId(qint64 roomId) override;
    FlatSet<qint64> userIdsToNotifyAboutUser(qint64 userId) override;

signals:
    void engineEvent(const EngineEvent& event);

private:
    Storage* m_storage;
    Engine* m_engine;
};
}
