#pragma once

// Decides adding a user to a public room he is not in: a requester who may manage the room, or
// the user himself when he may join it by himself.

#include <permission_watchers/PermissionWatcher.h>

class AddUserToPublicRoomPermissionWatcher : public PermissionWatcher
{
public:
    AddUserToPublicRoomPermissionWatcher(qint64 targetUserId, qint64 roomId, qint64 requesterUserId, Engine* engine,
                                         QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;

    // The decision a watcher of these arguments takes, without building one.
    static Permission decide(qint64 targetUserId, qint64 roomId, qint64 requesterUserId, Engine* engine);

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_targetUserId;
    const qint64 m_roomId;
};
