#pragma once

// Decides managing a public room (its name, specific permissions, a member's personal
// permissions, its switches): an Active member who is its moderator or an administrator.

#include <permission_watchers/PermissionWatcher.h>

class ModeratePublicRoomPermissionWatcher : public PermissionWatcher
{
public:
    ModeratePublicRoomPermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine* engine,
                                        QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;

    // The decision a watcher of these arguments takes, without building one.
    static Permission decide(qint64 roomId, qint64 requesterUserId, Engine* engine);

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_roomId;
};
