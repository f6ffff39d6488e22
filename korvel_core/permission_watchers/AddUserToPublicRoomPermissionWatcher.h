#pragma once

// Decides adding a user to a public room he is not in: a requester who may manage the room, or
// the user himself when he may join it by himself.

#include <permission_watchers/PermissionWatcherOf.h>

KORVEL_PERMISSION_WATCHER(AddUserToPublicRoomPermissionWatcher, (qint64 targetUserId, qint64 roomId));
