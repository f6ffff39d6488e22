#pragma once

// Saved client sessions, kept across restarts. Implemented by the SQL storage only (the cache
// hands out this DAO unchanged). Main thread only. Database failures throw StorageException.

#include <QByteArray>
#include <QList>
#include <QtGlobal>

class UserSessionSnapshot;

class UserSessionSnapshotDao
{
public:
    virtual ~UserSessionSnapshotDao() = default;

    virtual QList<UserSessionSnapshot> allUserSessionSnapshots() const = 0;
    virtual void insertUserSessionSnapshot(const UserSessionSnapshot& snapshot) = 0;
    virtual void deleteUserSessionSnapshotByUserSessionId(const QByteArray& userSessionId) = 0;
    // Every snapshot of the user: a user is deleted only once none refers to it.
    virtual void deleteUserSessionSnapshotsByUserId(qint64 userId) = 0;
    virtual void deleteAllUserSessionSnapshots() = 0;
};
