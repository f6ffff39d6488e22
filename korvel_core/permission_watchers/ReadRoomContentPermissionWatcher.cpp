/*
 * Grants a requester access to a room's content when a relation between the two is found, and
 * otherwise denies with a reason naming both ids. The constructor stores the room id and evaluates
 * at once. determinePermission passes the stored ids to the static decide, which needs no watcher
 * object and can be called directly.
 */
#include "ReadRoomContentPermissionWatcher.h"

#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/UserToRoomRelationEngine.h>
#include <persistent_data_entities/UserToRoomRelation.h>

ReadRoomContentPermissionWatcher::ReadRoomContentPermissionWatcher(qint64 roomId, qint64 requesterUserId,
                                                                   Engine* engine, QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_roomId(roomId)
{
    // Must stay in the body: the decision reads m_roomId, which is set by then.
    updatePermission();
}

PermissionWatcher* ReadRoomContentPermissionWatcher::clone(QObject* parent) const
{
    return new ReadRoomContentPermissionWatcher(m_roomId, m_requesterUserId, m_engine, parent);
}

Permission ReadRoomContentPermissionWatcher::determinePermission() const
{
    return decide(m_roomId, m_requesterUserId, m_engine);
}

Permission ReadRoomContentPermissionWatcher::decide(qint64 roomId, qint64 requesterUserId, Engine* engine)
{
    if (engine->userToRoomRelationEngine()->findUserToRoomRelation(requesterUserId, roomId).isNull())
        return denied(EngineErrorText::userToRoomRelationNotFound(requesterUserId, roomId));
    return granted();
}
