#pragma once

// Decides moving an attachment into another text message: the requester must be allowed to
// delete it where it is and to attach files to the target message. The inner reasons are not
// passed on.

#include <permission_watchers/PermissionWatcherOf.h>

KORVEL_PERMISSION_WATCHER(MoveAttachmentToAnotherTextMessagePermissionWatcher,
                          (qint64 attachmentId, qint64 textMessageId));
