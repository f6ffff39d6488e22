/*
 * Keeps the decision whether a user may start a call in a room. The watcher stores the room id and
 * passes it with the requester and the engine to the static decide(), which reads permissions,
 * room and members from the engine anew on each call and caches nothing.
 */
#include "CanCallPermissionWatcher.h"

#include <engine/Engine.h>
#include <engine/RoomEngine.h>
#include <engine/UserToRoomRelationEngine.h>
#include <permission_watchers/PermissionUtil.h>
#include <persistent_data_entities/Room.h>
#include <persistent_data_entities/UserToRoomRelationSet.h>

CanCallPermissionWatcher::CanCallPermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine* engine,
                                                   QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_roomId(roomId)
{
    updatePermission();
}

PermissionWatcher* CanCallPermissionWatcher::clone(QObject* parent) const
{
    return new CanCallPermissionWatcher(m_roomId, m_requesterUserId, m_engine, parent);
}

Permission CanCallPermissionWatcher::determinePermission() const
{
    return decide(m_roomId, m_requesterUserId, m_engine);
}

Permission CanCallPermissionWatcher::decide(qint64 roomId, qint64 requesterUserId, Engine* engine)
{
    const auto mayListenAndTalk = [roomId, engine](qint64 userId) {
        const RoomPermissions permissions = PermissionUtil::effectiveRoomPermissions(userId, roomId, engine);
        return permissions.canIntercomListen() != PermissionState::Denied &&
               permissions.canIntercomTalk() != PermissionState::Denied;
    };
    // Checked before the room is fetched, so a requester who is barred from listening or talking
    // costs no room or member lookup.
    if (!mayListenAndTalk(requesterUserId))
        return denied();
    const Room room = engine->roomEngine()->findRoomByRoomId(roomId);
    if (room.isNull())
        return denied();
    if (room.roomType() == RoomType::Private) {
        const UserToRoomRelationSet members =
            engine->userToRoomRelationEngine()->selectUserToRoomRelationsByRoomId(roomId);
        for (const UserToRoomRelation& relation : members.list()) {
            // The requester is skipped because he has already passed the same test above. A room
            // whose only member is the requester is therefore granted.
            if (relation.userId() != requesterUserId && !mayListenAndTalk(relation.userId()))
                return denied();
        }
    }
    return granted();
}
