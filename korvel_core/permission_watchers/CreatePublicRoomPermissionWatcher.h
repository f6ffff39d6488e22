#pragma once

// Decides creating a public room: an Active administrator, or an Active user whose effective
// canCreatePublicRoom is granted.

#include <permission_watchers/PermissionWatcher.h>

class CreatePublicRoomPermissionWatcher : public PermissionWatcher
{
public:
    CreatePublicRoomPermissionWatcher(qint64 requesterUserId, Engine* engine, QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;

    // The decision a watcher of these arguments takes, without building one.
    static Permission decide(qint64 requesterUserId, Engine* engine);

protected:
    // For a subclass that decides itself once its own members are set.
    struct Undecided
    {};
    CreatePublicRoomPermissionWatcher(Undecided, qint64 requesterUserId, Engine* engine, QObject* parent);

    Permission determinePermission() const override;
};
