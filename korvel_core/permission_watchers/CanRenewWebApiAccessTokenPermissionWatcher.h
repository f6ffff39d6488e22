#pragma once

// Decides renewing the web API access token of a user: an Active administrator for anyone, a
// user for himself when his effective canRenewWebApiAccessToken is granted.

#include <permission_watchers/PermissionWatcherOf.h>

KORVEL_PERMISSION_WATCHER(CanRenewWebApiAccessTokenPermissionWatcher, (qint64 targetUserId));
