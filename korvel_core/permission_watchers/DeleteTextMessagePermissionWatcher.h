#pragma once

// Decides deleting a text message: an Active administrator or the room's moderator, or the
// author within his effective canEditOrDeleteOwnTextMessages (main thread or discussion).

#include <permission_watchers/PermissionWatcherOf.h>

KORVEL_PERMISSION_WATCHER(DeleteTextMessagePermissionWatcher, (qint64 textMessageId));
