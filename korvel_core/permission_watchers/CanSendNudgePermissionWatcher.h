#pragma once

// Decides nudging members of a room: the effective canSendNudge.

#include <permission_watchers/PermissionWatcherOf.h>

KORVEL_PERMISSION_WATCHER(CanSendNudgePermissionWatcher, (qint64 roomId));
