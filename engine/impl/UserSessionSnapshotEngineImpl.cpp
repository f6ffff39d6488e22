/*
 * Keeps session snapshots in the storage until they are taken back, replaced or deleted. An insert
 * is preceded by a delete of what it replaces, the whole table for a full replacement or one
 * session id for a single save, and by a check that the snapshot's user exists. A snapshot that
 * fails the check is skipped without a log line.
 */
#include <engine/impl/UserSessionSnapshotEngineImpl.h>

#include <engine/Engine.h>

#include <storage/Storage.h>
#include <storage/UserDao.h>
#include <storage/UserSessionSnapshotDao.h>

#include <persistent_data_entities/User.h>
#include <persistent_data_entities/UserSessionSnapshot.h>
#include <persistent_data_entities/UserSet.h>

namespace engine_impl
{
UserSessionSnapshotEngineImpl::UserSessionSnapshotEngineImpl(Storage* storage, Engine* engine)
    : UserSessionSnapshotEngine(engine), m_storage(storage), m_engine(engine)
{
}

QList<UserSessionSnapshot> UserSessionSnapshotEngineImpl::takeAllUserSessionSnapshots()
{
    UserSessionSnapshotDao* dao = m_storage->userSessionSnapshotDao();
    // Read before the delete, as the returned list is all that remains afterwards; a second take
    // with nothing saved in between returns an empty list.
    const QList<UserSessionSnapshot> snapshots = dao->allUserSessionSnapshots();
    dao->deleteAllUserSessionSnapshots();
    return snapshots;
}

void UserSessionSnapshotEngineImpl::replaceAllUserSessionSnapshots(const QList<UserSessionSnapshot>& userSessionSnapshots)
{
    UserSessionSnapshotDao* dao = m_storage->userSessionSnapshotDao();
    dao->deleteAllUserSessionSnapshots();
    if (userSessionSnapshots.isEmpty())
        return;
    // Taken once for the whole list: the call runs every minute, and nothing changes the users
    // between two of its inserts.
    const FlatSet<qint64> userIds = m_storage->userDao()->selectAllUsers().userIds();
    // With users 1 and 2 stored, a list holding one snapshot each for users 1, 2 and 5 leaves two
    // rows.
    for (const UserSessionSnapshot& snapshot : userSessionSnapshots) {
        if (userIds.contains(snapshot.userId()))
            dao->insertUserSessionSnapshot(snapshot);
    }
}

void UserSessionSnapshotEngineImpl::saveUserSessionSnapshot(const UserSessionSnapshot& userSessionSnapshot)
{
    UserSessionSnapshotDao* dao = m_storage->userSessionSnapshotDao();
    // Comes ahead of the user check, so a session whose user is gone loses its earlier snapshot as
    // well instead of keeping a stale one.
    dao->deleteUserSessionSnapshotByUserSessionId(userSessionSnapshot.userSessionId());
    if (m_storage->userDao()->findUserByUserId(userSessionSnapshot.userId()).isNull())
        return;
    dao->insertUserSessionSnapshot(userSessionSnapshot);
}

void UserSessionSnapshotEngineImpl::deleteUserSessionSnapshot(const QByteArray& userSessionId)
{
    m_storage->userSessionSnapshotDao()->deleteUserSessionSnapshotByUserSessionId(userSessionId);
}

void UserSessionSnapshotEngineImpl::deleteUserSessionSnapshotsByUserId(qint64 userId)
{
    m_storage->userSessionSnapshotDao()->deleteUserSessionSnapshotsByUserId(userId);
}
}

#include "moc_UserSessionSnapshotEngineImpl.cpp"
