#pragma once

// Decides setting a user's password: an Active administrator for anyone; a user for himself when
// he is forced to change it or his effective canChangePassword is not denied.

#include <permission_watchers/PermissionWatcher.h>

class SetUserPasswordPermissionWatcher : public PermissionWatcher
{
public:
    SetUserPasswordPermissionWatcher(qint64 targetUserId, qint64 requesterUserId, Engine* engine,
                                     QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;

    // The decision a watcher of these arguments takes, without building one.
    static Permission decide(qint64 targetUserId, qint64 requesterUserId, Engine* engine);

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_targetUserId;
};
