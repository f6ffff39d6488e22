#pragma once

// Decides receiving a room's intercom camera video: the effective canIntercomWatchVideo.

#include <permission_watchers/PermissionWatcherOf.h>

KORVEL_PERMISSION_WATCHER(IntercomWatchVideoPermissionWatcher, (qint64 roomId));
