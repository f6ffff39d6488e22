#pragma once

// Decides starting a call in a room: the caller may listen and talk there, and in a private room
// so may every other member. Every denial is without reason.

#include <permission_watchers/PermissionWatcher.h>

class CanCallPermissionWatcher : public PermissionWatcher
{
public:
    CanCallPermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine* engine, QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;

    // The decision a watcher of these arguments takes, without building one.
    static Permission decide(qint64 roomId, qint64 requesterUserId, Engine* engine);

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_roomId;
};
