#pragma once

// Decides managing a public room (its name, specific permissions, a member's personal
// permissions, its switches): an Active member who is its moderator or an administrator.

#include <permission_watchers/PermissionWatcherOf.h>

KORVEL_PERMISSION_WATCHER(ModeratePublicRoomPermissionWatcher, (qint64 roomId));
