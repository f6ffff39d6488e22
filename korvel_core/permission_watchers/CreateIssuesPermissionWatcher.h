#pragma once

// Decides creating an issue (a new one, or a message turned into one) in a room: never in a
// discussion; else the effective canCreateIssues.

#include <permission_watchers/PermissionWatcherOf.h>

KORVEL_PERMISSION_WATCHER(CreateIssuesPermissionWatcher, (qint64 roomId, bool inDiscussion));
