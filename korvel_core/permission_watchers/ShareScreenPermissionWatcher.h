#pragma once

// Decides sending screen-sharing frames into a room, and ending the sharing: the effective
// canShareScreen.

#include <permission_watchers/PermissionWatcherOf.h>

KORVEL_PERMISSION_WATCHER(ShareScreenPermissionWatcher, (qint64 roomId));
