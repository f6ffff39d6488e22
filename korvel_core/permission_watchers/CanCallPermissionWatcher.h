#pragma once

// Decides starting a call in a room: the caller may listen and talk there, and in a private room
// so may every other member. Every denial is without reason.

#include <permission_watchers/PermissionWatcherOf.h>

KORVEL_PERMISSION_WATCHER(CanCallPermissionWatcher, (qint64 roomId));
