#pragma once

// Decides deleting a text message: an Active administrator or the room's moderator, or the
// author within his effective canEditOrDeleteOwnTextMessages (main thread or discussion).

#include <permission_watchers/PermissionWatcher.h>

class DeleteTextMessagePermissionWatcher : public PermissionWatcher
{
public:
    DeleteTextMessagePermissionWatcher(qint64 textMessageId, qint64 requesterUserId, Engine* engine,
                                       QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;

    // The decision a watcher of these arguments takes, without building one.
    static Permission decide(qint64 textMessageId, qint64 requesterUserId, Engine* engine);

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_textMessageId;
};
