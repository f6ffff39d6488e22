#pragma once

// Decides whether the requester may leave a public room by himself: its moderator or an Active
// administrator, or anyone when the room's canUserSelfRemoveFromThisRoom switch is on.

#include <permission_watchers/PermissionWatcherOf.h>

KORVEL_PERMISSION_WATCHER(CanUserSelfRemoveFromRoomPermissionWatcher, (qint64 roomId));
