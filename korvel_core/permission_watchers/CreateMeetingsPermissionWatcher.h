#pragma once

// Decides creating a meeting (a new one, or a message turned into one) in a room: never in a
// discussion; else the effective canCreateMeetings.

#include <permission_watchers/PermissionWatcherOf.h>

KORVEL_PERMISSION_WATCHER(CreateMeetingsPermissionWatcher, (qint64 roomId, bool inDiscussion));
