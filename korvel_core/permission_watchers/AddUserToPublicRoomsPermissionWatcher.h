#pragma once

// Decides adding a user to several public rooms at once: each room as a single addition, in
// ascending id order; the first denial is the result, an empty set is granted.

#include <permission_watchers/PermissionWatcherOf.h>

#include <persistent_data_entities/FlatSet.h>

KORVEL_PERMISSION_WATCHER(AddUserToPublicRoomsPermissionWatcher, (qint64 targetUserId, const FlatSet<qint64>& roomIds));
