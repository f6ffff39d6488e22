#pragma once

// Decides setting a user's password: an Active administrator for anyone; a user for himself when
// he is forced to change it or his effective canChangePassword is not denied.

#include <permission_watchers/PermissionWatcherOf.h>

KORVEL_PERMISSION_WATCHER(SetUserPasswordPermissionWatcher, (qint64 targetUserId));
