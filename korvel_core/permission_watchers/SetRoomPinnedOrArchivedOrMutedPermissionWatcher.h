#pragma once

// Decides pinning, archiving or muting a room for oneself: those flags belong to the requester's
// own membership, so membership alone decides. Unlike the other watchers it decides again only
// when a membership of its room is updated (any member's).

#include <permission_watchers/PermissionWatcher.h>

class SetRoomPinnedOrArchivedOrMutedPermissionWatcher : public PermissionWatcher
{
public:
    SetRoomPinnedOrArchivedOrMutedPermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine* engine,
                                                    QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;

    // The decision a watcher of these arguments takes, without building one. A missing room or
    // membership is logged at Critical level and denied without reason.
    static Permission decide(qint64 roomId, qint64 requesterUserId, Engine* engine);

protected:
    Permission determinePermission() const override;
    void onEngineEvent(const EngineEvent& event) override;

private:
    const qint64 m_roomId;
};
