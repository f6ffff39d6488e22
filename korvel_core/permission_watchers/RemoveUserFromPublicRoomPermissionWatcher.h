#pragma once

// Decides removing a member from a public room: a requester who may manage the room, or the
// member himself when he may leave it by himself; the room's last moderator stays.

#include <permission_watchers/PermissionWatcherOf.h>

KORVEL_PERMISSION_WATCHER(RemoveUserFromPublicRoomPermissionWatcher, (qint64 targetUserId, qint64 roomId));
