#pragma once

// Decides whether the requester may leave a public room by himself: its moderator or an Active
// administrator, or anyone when the room's canUserSelfRemoveFromThisRoom switch is on.

#include <permission_watchers/PermissionWatcher.h>

class CanUserSelfRemoveFromRoomPermissionWatcher : public PermissionWatcher
{
public:
    CanUserSelfRemoveFromRoomPermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine* engine,
                                               QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;

    // The decision a watcher of these arguments takes, without building one.
    static Permission decide(qint64 roomId, qint64 requesterUserId, Engine* engine);

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_roomId;
};
