#pragma once

// Decides writing an attachment's upload (its chunks, state, checksum, thumbnail and checksum
// progress): the author of its message, the room's moderator or an Active administrator, who may
// attach files to own messages or send files into the room (main thread or discussion). Only
// those who own an upload may change it.

#include <permission_watchers/PermissionWatcher.h>

class UploadAttachmentPermissionWatcher : public PermissionWatcher
{
public:
    UploadAttachmentPermissionWatcher(qint64 attachmentId, qint64 requesterUserId, Engine* engine,
                                      QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;

    // The decision a watcher of these arguments takes, without building one.
    static Permission decide(qint64 attachmentId, qint64 requesterUserId, Engine* engine);

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_attachmentId;
};
