#pragma once

// Decides pinning, archiving or muting a room for oneself: those flags belong to the requester's
// own membership, so membership alone decides. Unlike the other watchers it decides again only
// when a membership of its room is updated (any member's).

#include <permission_watchers/PermissionWatcherOf.h>

class SetRoomPinnedOrArchivedOrMutedPermissionWatcher
    : public PermissionWatcherOf<SetRoomPinnedOrArchivedOrMutedPermissionWatcher, void(qint64 roomId)>
{
public:
    using PermissionWatcherOf::PermissionWatcherOf;
    // A missing room or membership is logged at Critical level and denied without reason.
    static Permission decide(qint64 roomId, qint64 requesterUserId, Engine* engine);

protected:
    void onEngineEvent(const EngineEvent& event) override;
};
