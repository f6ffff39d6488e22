#pragma once

// Decides deleting a room or clearing its history: an Active administrator, member or not; any
// member of a private room; the moderator of a public room.

#include <permission_watchers/PermissionWatcher.h>

class DeleteRoomPermissionWatcher : public PermissionWatcher
{
public:
    DeleteRoomPermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine* engine, QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;

    // The decision a watcher of these arguments takes, without building one.
    static Permission decide(qint64 roomId, qint64 requesterUserId, Engine* engine);

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_roomId;
};
