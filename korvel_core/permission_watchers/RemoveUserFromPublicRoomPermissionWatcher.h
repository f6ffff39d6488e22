#pragma once

// Decides removing a member from a public room: a requester who may manage the room, or the
// member himself when he may leave it by himself; the room's last moderator stays.

#include <permission_watchers/PermissionWatcher.h>

class RemoveUserFromPublicRoomPermissionWatcher : public PermissionWatcher
{
public:
    RemoveUserFromPublicRoomPermissionWatcher(qint64 targetUserId, qint64 roomId, qint64 requesterUserId,
                                              Engine* engine, QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;

    // The decision a watcher of these arguments takes, without building one.
    static Permission decide(qint64 targetUserId, qint64 roomId, qint64 requesterUserId, Engine* engine);

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_targetUserId;
    const qint64 m_roomId;
};
