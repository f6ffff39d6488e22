#pragma once

// Decides deleting a room or clearing its history: an Active administrator, member or not; any
// member of a private room; the moderator of a public room.

#include <permission_watchers/PermissionWatcherOf.h>

KORVEL_PERMISSION_WATCHER(DeleteRoomPermissionWatcher, (qint64 roomId));
