#pragma once

// Decides receiving a room's intercom camera video: the effective canIntercomWatchVideo.

#include <permission_watchers/PermissionWatcher.h>

class IntercomWatchVideoPermissionWatcher : public PermissionWatcher
{
public:
    IntercomWatchVideoPermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine* engine,
                                        QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;

    // The decision a watcher of these arguments takes, without building one.
    static Permission decide(qint64 roomId, qint64 requesterUserId, Engine* engine);

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_roomId;
};
