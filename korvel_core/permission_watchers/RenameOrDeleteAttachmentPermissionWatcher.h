#pragma once

// Decides renaming or deleting an attachment: an Active administrator or the moderator of the
// message's room, or the message's author within his effective
// canAttachOrDeleteFilesInOwnTextMessages (main thread or discussion).

#include <permission_watchers/PermissionWatcher.h>

class RenameOrDeleteAttachmentPermissionWatcher : public PermissionWatcher
{
public:
    RenameOrDeleteAttachmentPermissionWatcher(qint64 attachmentId, qint64 requesterUserId, Engine* engine,
                                              QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;

    // The decision a watcher of these arguments takes, without building one.
    static Permission decide(qint64 attachmentId, qint64 requesterUserId, Engine* engine);

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_attachmentId;
};
