/*
 * Judges whether a requester may set his own flags on a room, which takes an existing room and a
 * relation to it, with no role or room type involved. The result is computed at construction and
 * again when a matching engine event arrives; both go through updatePermission, with
 * determinePermission handing the stored ids to decide.
 */
#include "SetRoomPinnedOrArchivedOrMutedPermissionWatcher.h"

#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/EngineEvents.h>
#include <engine/RoomEngine.h>
#include <engine/UserToRoomRelationEngine.h>
#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/UserToRoomRelation.h>

#include <QDebug>

SetRoomPinnedOrArchivedOrMutedPermissionWatcher::SetRoomPinnedOrArchivedOrMutedPermissionWatcher(qint64 roomId,
                                                                                                 qint64 requesterUserId,
                                                                                                 Engine* engine,
                                                                                                 QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_roomId(roomId)
{
    updatePermission();
}

PermissionWatcher* SetRoomPinnedOrArchivedOrMutedPermissionWatcher::clone(QObject* parent) const
{
    return new SetRoomPinnedOrArchivedOrMutedPermissionWatcher(m_roomId, m_requesterUserId, m_engine, parent);
}

Permission SetRoomPinnedOrArchivedOrMutedPermissionWatcher::determinePermission() const
{
    return decide(m_roomId, m_requesterUserId, m_engine);
}

void SetRoomPinnedOrArchivedOrMutedPermissionWatcher::onEngineEvent(const EngineEvent& event)
{
    // Every other event type is dropped here, so changes to the room record itself do not trigger
    // a new decision.
    if (event.type() != EngineEventType::UserToRoomRelationUpdatedEngineEvent)
        return;
    // The type test above makes this cast valid. Comparing the room id spares a new decision for
    // updates in other rooms.
    if (static_cast<const UserToRoomRelationUpdatedEngineEvent&>(event).roomId() == m_roomId)
        updatePermission();
}

Permission SetRoomPinnedOrArchivedOrMutedPermissionWatcher::decide(qint64 roomId, qint64 requesterUserId,
                                                                   Engine* engine)
{
    // Tested before the membership, so a missing room is logged as such. The text goes to the log
    // only; the caller receives a denial without it.
    if (engine->roomEngine()->findRoomByRoomId(roomId).isNull()) {
        qCritical() << EngineErrorText::roomNotFound(roomId);
        return denied();
    }
    if (engine->userToRoomRelationEngine()->findUserToRoomRelation(requesterUserId, roomId).isNull()) {
        qCritical() << EngineErrorText::userToRoomRelationNotFound(requesterUserId, roomId);
        return denied();
    }
    return granted();
}
