#pragma once

// Decides whether other users' personal details are sent to the requester: an Active
// administrator, or a user whose effective permission is not denied. Built by request handlers.

#include <permission_watchers/PermissionWatcherOf.h>

KORVEL_PERMISSION_WATCHER(CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher, ());
