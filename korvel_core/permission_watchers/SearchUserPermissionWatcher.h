#pragma once

// Decides searching users: an Active requester, when the server lets users create private or
// public rooms at all (the basic set, whatever the requester's own permissions say).

#include <permission_watchers/PermissionWatcher.h>

class SearchUserPermissionWatcher : public PermissionWatcher
{
public:
    SearchUserPermissionWatcher(qint64 requesterUserId, Engine* engine, QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;

    // The decision a watcher of these arguments takes, without building one.
    static Permission decide(qint64 requesterUserId, Engine* engine);

protected:
    Permission determinePermission() const override;

private:
};
