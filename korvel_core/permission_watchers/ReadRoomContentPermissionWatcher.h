#pragma once

// Decides reading a room's messages and attachments: membership alone; administrators are not
// exempt.

#include <permission_watchers/PermissionWatcherOf.h>

KORVEL_PERMISSION_WATCHER(ReadRoomContentPermissionWatcher, (qint64 roomId));
