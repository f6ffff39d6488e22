#pragma once

// Decides renaming or deleting an attachment: an Active administrator or the moderator of the
// message's room, or the message's author within his effective
// canAttachOrDeleteFilesInOwnTextMessages (main thread or discussion).

#include <permission_watchers/PermissionWatcherOf.h>

KORVEL_PERMISSION_WATCHER(RenameOrDeleteAttachmentPermissionWatcher, (qint64 attachmentId));
