#pragma once

// Decides creating an issue (a new one, or a message turned into one) in a room: never in a
// discussion; else the effective canCreateIssues.

#include <permission_watchers/PermissionWatcher.h>

class CreateIssuesPermissionWatcher : public PermissionWatcher
{
public:
    CreateIssuesPermissionWatcher(qint64 roomId, bool inDiscussion, qint64 requesterUserId, Engine* engine,
                                  QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;

    // The decision a watcher of these arguments takes, without building one.
    static Permission decide(qint64 roomId, bool inDiscussion, qint64 requesterUserId, Engine* engine);

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_roomId;
    const bool m_inDiscussion;
};
