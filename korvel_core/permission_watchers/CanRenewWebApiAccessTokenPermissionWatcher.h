#pragma once

// Decides renewing the web API access token of a user: an Active administrator for anyone, a
// user for himself when his effective canRenewWebApiAccessToken is granted.

#include <permission_watchers/PermissionWatcher.h>

class CanRenewWebApiAccessTokenPermissionWatcher : public PermissionWatcher
{
public:
    CanRenewWebApiAccessTokenPermissionWatcher(qint64 targetUserId, qint64 requesterUserId, Engine* engine,
                                               QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;

    // The decision a watcher of these arguments takes, without building one.
    static Permission decide(qint64 targetUserId, qint64 requesterUserId, Engine* engine);

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_targetUserId;
};
