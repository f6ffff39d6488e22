#pragma once

// Decides changing a user's profile fields or picture: the user himself or an Active
// administrator, unless the user's deletion is in progress.

#include <permission_watchers/PermissionWatcherOf.h>

KORVEL_PERMISSION_WATCHER(UpdateUserProfilePermissionWatcher, (qint64 targetUserId));
