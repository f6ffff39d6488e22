#pragma once

// Decides whether the requester may join a public room by himself: an Active administrator, or
// anyone when the room's canUserSelfAddToThisRoom switch is on.

#include <permission_watchers/PermissionWatcher.h>

class CanUserSelfAddToRoomPermissionWatcher : public PermissionWatcher
{
public:
    CanUserSelfAddToRoomPermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine* engine,
                                          QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;

    // The decision a watcher of these arguments takes, without building one.
    static Permission decide(qint64 roomId, qint64 requesterUserId, Engine* engine);

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_roomId;
};
