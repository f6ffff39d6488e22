#pragma once

// Decides streaming camera video into a room over the intercom: the effective
// canIntercomStreamVideo.

#include <permission_watchers/PermissionWatcherOf.h>

KORVEL_PERMISSION_WATCHER(IntercomStreamVideoPermissionWatcher, (qint64 roomId));
