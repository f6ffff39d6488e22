#pragma once

// Decides the administrative requests (server options, basic permissions, user creation and
// import, crash reports, broadcasts): only an Active administrator.

#include <permission_watchers/PermissionWatcherOf.h>

KORVEL_PERMISSION_WATCHER(AdminActionPermissionWatcher, ());
