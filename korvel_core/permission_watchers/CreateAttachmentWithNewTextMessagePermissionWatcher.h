#pragma once

// Decides sending files into a room with a message of their own: a member with the effective
// canSendFilesIntoRoom of the main thread or the discussion.

#include <permission_watchers/PermissionWatcher.h>

class CreateAttachmentWithNewTextMessagePermissionWatcher : public PermissionWatcher
{
public:
    CreateAttachmentWithNewTextMessagePermissionWatcher(qint64 roomId, bool inDiscussion, qint64 requesterUserId,
                                                        Engine* engine, QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;

    // The decision a watcher of these arguments takes, without building one.
    static Permission decide(qint64 roomId, bool inDiscussion, qint64 requesterUserId, Engine* engine);

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_roomId;
    const bool m_inDiscussion;
};
