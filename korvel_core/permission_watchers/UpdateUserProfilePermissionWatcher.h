#pragma once

// Decides changing a user's profile fields or picture: the user himself or an Active
// administrator, unless the user's deletion is in progress.

#include <permission_watchers/PermissionWatcher.h>

class UpdateUserProfilePermissionWatcher : public PermissionWatcher
{
public:
    UpdateUserProfilePermissionWatcher(qint64 targetUserId, qint64 requesterUserId, Engine* engine,
                                       QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;

    // The decision a watcher of these arguments takes, without building one.
    static Permission decide(qint64 targetUserId, qint64 requesterUserId, Engine* engine);

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_targetUserId;
};
