#pragma once

// Decides the administrative requests (server options, basic permissions, user creation and
// import, crash reports, broadcasts): only an Active administrator.

#include <permission_watchers/PermissionWatcher.h>

class AdminActionPermissionWatcher : public PermissionWatcher
{
public:
    AdminActionPermissionWatcher(qint64 requesterUserId, Engine* engine, QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;

    // The decision a watcher of these arguments takes, without building one.
    static Permission decide(qint64 requesterUserId, Engine* engine);

protected:
    Permission determinePermission() const override;

private:
};
