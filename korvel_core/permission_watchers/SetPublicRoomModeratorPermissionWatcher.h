#pragma once

// Decides making a member of a public room its moderator or not: a member who is an Active
// administrator or a moderator, for a target member whose flag would change, never leaving the
// room without moderators.

#include <permission_watchers/PermissionWatcherOf.h>

KORVEL_PERMISSION_WATCHER(SetPublicRoomModeratorPermissionWatcher,
                          (qint64 roomId, qint64 targetUserId, bool isModerator));
