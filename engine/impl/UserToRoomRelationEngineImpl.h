/*
 * Reads and changes who belongs to which room, one relation per pair of user and room, and signals
 * the changes.
 */
#pragma once

// The membership engine over the storage; see UserToRoomRelationEngine.h. No state of its own.

#include <engine/EngineEvent.h>
#include <engine/UserToRoomRelationEngine.h>

class Engine;
class Storage;

namespace engine_impl
{
class UserToRoomRelationEngineImpl : public UserToRoomRelationEngine
{
    Q_OBJECT

public:
    UserToRoomRelationEngineImpl(Storage* storage, Engine* engine);

    // Create refuses a pair that is already stored, update a pair that is not.
    void createUserToRoomRelation(const UserToRoomRelation& relation) override;
    void updateUserToRoomRelation(const UserToRoomRelation& relation) override;
    void deleteUserToRoomRelationsByUserId(qint64 userId) override;
    void deleteUserToRoomRelationsByRoomId(qint64 roomId) override;
    void deleteUserToRoomRelation(qint64 userId, qint64 roomId) override;
    FlatSet<qint64> roomIdsByUserId(qint64 userId) override;
    FlatSet<qint64> userIdsByRoomId(qint64 roomId) override;
    FlatSet<qint64> userIdsByMutualRooms(qint64 userId) override;
    UserToRoomRelation findUserToRoomRelation(qint64 userId, qint64 roomId) override;
    UserToRoomRelationSet selectUserToRoomRelationsByRoomIds(const FlatSet<qint64>& roomIds) override;
    UserToRoomRelationSet selectUserToRoomRelationsByUserId(qint64 userId) override;
    UserToRoomRelationSet selectUserToRoomRelationsByRoomId(qint64 roomId) override;
    FlatSet<qint64> moderatorIdsByRoomId(qint64 roomId) override;
    UserToRoomRelationSet selectAllUserToRoomRelations() override;

signals:
    // Emitted after the write it reports. A bulk delete emits between its deletes, so a directly
    // connected listener may still find later relations of the same batch in the storage.
    void engineEvent(const EngineEvent& event);

private:
    // Not deleted by this class; it has to stay valid for as long as methods are called.
    Storage* m_storage;
    // Gives the deletes their way to the mutual rooms query, through the engine's own accessor.
    Engine* m_engine;
};
}
