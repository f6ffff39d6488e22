#pragma once

// Decides adding a user to several public rooms at once: each room as a single addition, in
// ascending id order; the first denial is the result, an empty set is granted.

#include <permission_watchers/PermissionWatcher.h>

#include <persistent_data_entities/FlatSet.h>

class AddUserToPublicRoomsPermissionWatcher : public PermissionWatcher
{
public:
    AddUserToPublicRoomsPermissionWatcher(qint64 targetUserId, const FlatSet<qint64>& roomIds, qint64 requesterUserId,
                                          Engine* engine, QObject* parent = nullptr);

    PermissionWatcher* clone(QObject* parent) const override;

    // The decision a watcher of these arguments takes, without building one.
    static Permission decide(qint64 targetUserId, const FlatSet<qint64>& roomIds, qint64 requesterUserId,
                             Engine* engine);

protected:
    Permission determinePermission() const override;

private:
    const qint64 m_targetUserId;
    const FlatSet<qint64> m_roomIds;
};
