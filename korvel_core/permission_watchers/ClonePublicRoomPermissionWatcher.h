#pragma once

// Decides cloning a public room: the requester must be a member of the source room, which must be
// public, and may create public rooms. Administrators are not exempt from the membership.

#include <permission_watchers/CreatePublicRoomPermissionWatcher.h>

class ClonePublicRoomPermissionWatcher : public CreatePublicRoomPermissionWatcher
{
public:
    ClonePublicRoomPermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine* engine, QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;

    // The decision a watcher of these arguments takes, without building one.
    static Permission decide(qint64 roomId, qint64 requesterUserId, Engine* engine);

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_roomId;
};
