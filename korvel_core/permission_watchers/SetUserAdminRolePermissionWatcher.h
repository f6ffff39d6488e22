#pragma once

// Decides giving or taking another user's administrator role: only an Active administrator,
// never for himself, and only when the role would change.

#include <permission_watchers/PermissionWatcherOf.h>

KORVEL_PERMISSION_WATCHER(SetUserAdminRolePermissionWatcher, (qint64 targetUserId, bool isAdmin));
