#pragma once

// Decides sending screen-sharing frames into a room, and ending the sharing: the effective
// canShareScreen.

#include <permission_watchers/PermissionWatcher.h>

class ShareScreenPermissionWatcher : public PermissionWatcher
{
public:
    ShareScreenPermissionWatcher(qint64 roomId, qint64 requesterUserId, Engine* engine, QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;

    // The decision a watcher of these arguments takes, without building one.
    static Permission decide(qint64 roomId, qint64 requesterUserId, Engine* engine);

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_roomId;
};
