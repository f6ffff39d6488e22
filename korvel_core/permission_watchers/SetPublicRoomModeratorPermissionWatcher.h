#pragma once

// Decides making a member of a public room its moderator or not: a member who is an Active
// administrator or a moderator, for a target member whose flag would change, never leaving the
// room without moderators.

#include <permission_watchers/PermissionWatcher.h>

class SetPublicRoomModeratorPermissionWatcher : public PermissionWatcher
{
public:
    SetPublicRoomModeratorPermissionWatcher(qint64 roomId, qint64 targetUserId, bool isModerator,
                                            qint64 requesterUserId, Engine* engine, QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;

    // The decision a watcher of these arguments takes, without building one.
    static Permission decide(qint64 roomId, qint64 targetUserId, bool isModerator, qint64 requesterUserId,
                             Engine* engine);

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_roomId;
    const qint64 m_targetUserId;
    const bool m_isModerator;
};
