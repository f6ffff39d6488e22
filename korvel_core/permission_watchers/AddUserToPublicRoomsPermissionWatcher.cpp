/*
 * Decides adding one user to a set of public rooms as all or nothing, by asking the decision for a
 * single room once per id. The watcher keeps its own target and room set, and clone() hands both
 * to a new object whose constructor works out the permission again.
 */
#include "AddUserToPublicRoomsPermissionWatcher.h"

#include <permission_watchers/AddUserToPublicRoomPermissionWatcher.h>

AddUserToPublicRoomsPermissionWatcher::AddUserToPublicRoomsPermissionWatcher(qint64 targetUserId,
                                                                             const FlatSet<qint64>& roomIds,
                                                                             qint64 requesterUserId, Engine* engine,
                                                                             QObject* parent)
    : PermissionWatcher(requesterUserId, engine, parent)
    , m_targetUserId(targetUserId)
    , m_roomIds(roomIds)
{
    updatePermission();
}

PermissionWatcher* AddUserToPublicRoomsPermissionWatcher::clone(QObject* parent) const
{
    return new AddUserToPublicRoomsPermissionWatcher(m_targetUserId, m_roomIds, m_requesterUserId, m_engine, parent);
}

Permission AddUserToPublicRoomsPermissionWatcher::determinePermission() const
{
    return decide(m_targetUserId, m_roomIds, m_requesterUserId, m_engine);
}

Permission AddUserToPublicRoomsPermissionWatcher::decide(qint64 targetUserId, const FlatSet<qint64>& roomIds,
                                                         qint64 requesterUserId, Engine* engine)
{
    // With rooms 3, 5 and 8, a denial for 5 is returned with its own reason and 8 is not asked.
    // The result does not say which room failed. With an empty set neither the user nor the
    // requester's right is looked at.
    for (const qint64 roomId : roomIds) {
        const Permission permission =
            AddUserToPublicRoomPermissionWatcher::decide(targetUserId, roomId, requesterUserId, engine);
        if (!permission.isGranted)
            return permission;
    }
    return granted();
}
