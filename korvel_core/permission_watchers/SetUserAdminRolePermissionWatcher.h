#pragma once

// Decides giving or taking another user's administrator role: only an Active administrator,
// never for himself, and only when the role would change.

#include <permission_watchers/PermissionWatcher.h>

class SetUserAdminRolePermissionWatcher : public PermissionWatcher
{
public:
    SetUserAdminRolePermissionWatcher(qint64 targetUserId, bool isAdmin, qint64 requesterUserId, Engine* engine,
                                      QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;

    // The decision a watcher of these arguments takes, without building one.
    static Permission decide(qint64 targetUserId, bool isAdmin, qint64 requesterUserId, Engine* engine);

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_targetUserId;
    const bool m_isAdmin;
};
