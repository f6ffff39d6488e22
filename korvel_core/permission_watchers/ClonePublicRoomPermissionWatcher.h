#pragma once

// Decides cloning a public room: the requester must be a member of the source room, which must be
// public, and may create public rooms. Administrators are not exempt from the membership.

#include <permission_watchers/CreatePublicRoomPermissionWatcher.h>

class ClonePublicRoomPermissionWatcher
    : public PermissionWatcherOf<ClonePublicRoomPermissionWatcher, void(qint64 roomId),
                                 CreatePublicRoomPermissionWatcher>
{
    // Named in full: the room creation's base has the same template name.
    using Base = PermissionWatcherOf<ClonePublicRoomPermissionWatcher, void(qint64 roomId),
                                     CreatePublicRoomPermissionWatcher>;

public:
    using Base::Base;
    static Permission decide(qint64 roomId, qint64 requesterUserId, Engine* engine);
};
