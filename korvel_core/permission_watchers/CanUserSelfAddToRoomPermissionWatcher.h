#pragma once

// Decides whether the requester may join a public room by himself: an Active administrator, or
// anyone when the room's canUserSelfAddToThisRoom switch is on.

#include <permission_watchers/PermissionWatcherOf.h>

KORVEL_PERMISSION_WATCHER(CanUserSelfAddToRoomPermissionWatcher, (qint64 roomId));
