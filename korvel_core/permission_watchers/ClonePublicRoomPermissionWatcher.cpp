/*
 * Answers whether a user may clone a room by putting conditions on the source room in front of the
 * rule for creating public rooms. It derives from the creation watcher and ends in that class's
 * static decide(), so a change to the creation rule changes cloning too.
 */
#include "ClonePublicRoomPermissionWatcher.h"

#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/RoomEngine.h>
#include <engine/UserToRoomRelationEngine.h>
#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/UserToRoomRelation.h>

// The Undecided tag picks the base constructor that does not call updatePermission(). The decision
// is taken once, in the body below, when m_roomId is set.
ClonePublicRoomPermissionWatcher::ClonePublicRoomPermissionWatcher(qint64 roomId, qint64 requesterUserId,
                                                                   Engine* engine, QObject* parent)
    : CreatePublicRoomPermissionWatcher(Undecided(), requesterUserId, engine, parent)
    , m_roomId(roomId)
{
    updatePermission();
}

PermissionWatcher* ClonePublicRoomPermissionWatcher::clone(QObject* parent) const
{
    return new ClonePublicRoomPermissionWatcher(m_roomId, m_requesterUserId, m_engine, parent);
}

Permission ClonePublicRoomPermissionWatcher::determinePermission() const
{
    return decide(m_roomId, m_requesterUserId, m_engine);
}

Permission ClonePublicRoomPermissionWatcher::decide(qint64 roomId, qint64 requesterUserId, Engine* engine)
{
    const Room room = engine->roomEngine()->findRoomByRoomId(roomId);
    if (room.isNull())
        return denied(EngineErrorText::roomNotFound(roomId));
    if (room.roomType() != RoomType::Public)
        return denied(QStringLiteral("Only Public room can be cloned"));
    if (engine->userToRoomRelationEngine()->findUserToRoomRelation(requesterUserId, roomId).isNull())
        return denied(EngineErrorText::userToRoomRelationNotFound(requesterUserId, roomId));
    // The result is passed on unchanged, so a denial carries the creation rule's own text.
    return CreatePublicRoomPermissionWatcher::decide(requesterUserId, engine);
}
