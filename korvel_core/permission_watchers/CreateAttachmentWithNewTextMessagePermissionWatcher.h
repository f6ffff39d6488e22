#pragma once

// Decides sending files into a room with a message of their own: a member with the effective
// canSendFilesIntoRoom of the main thread or the discussion.

#include <permission_watchers/PermissionWatcherOf.h>

KORVEL_PERMISSION_WATCHER(CreateAttachmentWithNewTextMessagePermissionWatcher, (qint64 roomId, bool inDiscussion));
