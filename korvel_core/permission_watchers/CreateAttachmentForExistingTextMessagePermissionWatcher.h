#pragma once

// Decides attaching a file to an existing text message: a member who is an Active administrator
// or the room's moderator, or the author, who must be allowed to change the message and to
// attach files to his own messages (main thread or discussion, as the message is).

#include <permission_watchers/PermissionWatcher.h>

class CreateAttachmentForExistingTextMessagePermissionWatcher : public PermissionWatcher
{
public:
    CreateAttachmentForExistingTextMessagePermissionWatcher(qint64 textMessageId, qint64 requesterUserId,
                                                            Engine* engine, QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;

    // The decision a watcher of these arguments takes, without building one.
    static Permission decide(qint64 textMessageId, qint64 requesterUserId, Engine* engine);

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_textMessageId;
};
