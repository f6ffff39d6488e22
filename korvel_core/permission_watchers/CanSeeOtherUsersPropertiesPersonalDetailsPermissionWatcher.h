#pragma once

// Decides whether other users' personal details are sent to the requester: an Active
// administrator, or a user whose effective permission is not denied. Built by request handlers.

#include <permission_watchers/PermissionWatcher.h>

class CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher : public PermissionWatcher
{
public:
    CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher(qint64 requesterUserId, Engine* engine,
                                                               QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;

    // The decision a watcher of these arguments takes, without building one.
    static Permission decide(qint64 requesterUserId, Engine* engine);

protected:
    Permission determinePermission() const override;

private:
};
