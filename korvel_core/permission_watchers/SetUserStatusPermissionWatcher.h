#pragma once

// Decides changing another user's account status: only an Active administrator, never for
// himself, from one of the accepted current statuses, along an allowed transition.

#include <permission_watchers/PermissionWatcher.h>

#include <persistent_data_entities/UserStatus.h>

#include <QList>

class SetUserStatusPermissionWatcher : public PermissionWatcher
{
public:
    SetUserStatusPermissionWatcher(qint64 targetUserId, const QList<UserStatus>& acceptedCurrentStatuses,
                                   UserStatus newStatus, qint64 requesterUserId, Engine* engine,
                                   QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;

    // The decision a watcher of these arguments takes, without building one.
    static Permission decide(qint64 targetUserId, const QList<UserStatus>& acceptedCurrentStatuses,
                             UserStatus newStatus, qint64 requesterUserId, Engine* engine);

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_targetUserId;
    const QList<UserStatus> m_acceptedCurrentStatuses;
    const UserStatus m_newStatus;
};
