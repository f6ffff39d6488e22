#pragma once

// Decides streaming intercom audio into a room: the effective canIntercomTalk.

#include <permission_watchers/PermissionWatcherOf.h>

KORVEL_PERMISSION_WATCHER(IntercomTalkPermissionWatcher, (qint64 roomId));
