#pragma once

// Decides attaching a file to an existing text message: a member who is an Active administrator
// or the room's moderator, or the author, who must be allowed to change the message and to
// attach files to his own messages (main thread or discussion, as the message is).

#include <permission_watchers/PermissionWatcherOf.h>

KORVEL_PERMISSION_WATCHER(CreateAttachmentForExistingTextMessagePermissionWatcher, (qint64 textMessageId));
