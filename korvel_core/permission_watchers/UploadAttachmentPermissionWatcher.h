#pragma once

// Decides writing an attachment's upload (its chunks, state, checksum, thumbnail and checksum
// progress): the author of its message, the room's moderator or an Active administrator, who may
// attach files to own messages or send files into the room (main thread or discussion). Only
// those who own an upload may change it.

#include <permission_watchers/PermissionWatcherOf.h>

KORVEL_PERMISSION_WATCHER(UploadAttachmentPermissionWatcher, (qint64 attachmentId));
