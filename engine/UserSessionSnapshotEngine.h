#pragma once

// The saved form of client sessions, so that sessions outlive a restart. Emits no events and logs
// nothing: snapshots are private to the server. Snapshots of users that are not stored are not
// kept. Main thread only; see Engine.h for the rules every sub-engine follows.

#include <QByteArray>
#include <QList>
#include <QObject>

class UserSessionSnapshot;

class UserSessionSnapshotEngine : public QObject
{
public:
    explicit UserSessionSnapshotEngine(QObject* parent);

    // Every stored snapshot; none is stored afterwards.
    virtual QList<UserSessionSnapshot> takeAllUserSessionSnapshots() = 0;
    virtual void replaceAllUserSessionSnapshots(const QList<UserSessionSnapshot>& userSessionSnapshots) = 0;
    virtual void saveUserSessionSnapshot(const UserSessionSnapshot& userSessionSnapshot) = 0;
    virtual void deleteUserSessionSnapshot(const QByteArray& userSessionId) = 0;
    // Every snapshot of the user, which its deletion needs gone.
    virtual void deleteUserSessionSnapshotsByUserId(qint64 userId) = 0;
};
