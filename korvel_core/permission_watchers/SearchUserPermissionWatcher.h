#pragma once

// Decides searching users: an Active requester, when the server lets users create private or
// public rooms at all (the basic set, whatever the requester's own permissions say).

#include <permission_watchers/PermissionWatcherOf.h>

KORVEL_PERMISSION_WATCHER(SearchUserPermissionWatcher, ());
