#pragma once

// Decides creating a public room: an Active administrator, or an Active user whose effective
// canCreatePublicRoom is granted.

#include <permission_watchers/PermissionWatcherOf.h>

class CreatePublicRoomPermissionWatcher : public PermissionWatcherOf<CreatePublicRoomPermissionWatcher, void()>
{
public:
    using PermissionWatcherOf::PermissionWatcherOf;
    static Permission decide(qint64 requesterUserId, Engine* engine);
};
