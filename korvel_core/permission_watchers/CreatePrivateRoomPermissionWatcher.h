#pragma once

// Decides creating a private room with another user (-1 for none): an Active requester allowed
// to create private rooms, with nobody he already shares a private room with; administrators
// need no permission and may have several rooms with one user.

#include <permission_watchers/PermissionWatcher.h>

class CreatePrivateRoomPermissionWatcher : public PermissionWatcher
{
public:
    CreatePrivateRoomPermissionWatcher(qint64 otherUserId, qint64 requesterUserId, Engine* engine,
                                       QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;

    // The decision a watcher of these arguments takes, without building one.
    static Permission decide(qint64 otherUserId, qint64 requesterUserId, Engine* engine);

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_otherUserId;
};
