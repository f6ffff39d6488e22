#pragma once

// Decides creating a private room with another user (-1 for none): an Active requester allowed
// to create private rooms, with nobody he already shares a private room with; administrators
// need no permission and may have several rooms with one user.

#include <permission_watchers/PermissionWatcherOf.h>

KORVEL_PERMISSION_WATCHER(CreatePrivateRoomPermissionWatcher, (qint64 otherUserId));
