#pragma once

// Decides receiving a room's intercom audio: the effective canIntercomListen.

#include <permission_watchers/PermissionWatcherOf.h>

KORVEL_PERMISSION_WATCHER(IntercomListenPermissionWatcher, (qint64 roomId));
