#pragma once

// Decides moving an attachment into another text message: the requester must be allowed to
// delete it where it is and to attach files to the target message. The inner reasons are not
// passed on.

#include <permission_watchers/PermissionWatcher.h>

class MoveAttachmentToAnotherTextMessagePermissionWatcher : public PermissionWatcher
{
public:
    MoveAttachmentToAnotherTextMessagePermissionWatcher(qint64 attachmentId, qint64 textMessageId,
                                                        qint64 requesterUserId, Engine* engine,
                                                        QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;

    // The decision a watcher of these arguments takes, without building one.
    static Permission decide(qint64 attachmentId, qint64 textMessageId, qint64 requesterUserId, Engine* engine);

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_attachmentId;
    const qint64 m_textMessageId;
};
