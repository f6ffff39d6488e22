/*
 * Keeps the memberships of users in rooms and announces each change. Create and update look up the
 * pair of user and room first, because the DAO call behind both would insert or replace either
 * way; a mismatch is logged as critical and changes nothing. Deletes work out whom to notify
 * before they remove a row, since that answer is drawn from the rows themselves. Events follow the
 * storage write, so a listener finds the row already changed or gone.
 */
#include <engine/impl/UserToRoomRelationEngineImpl.h>

#include <engine/Engine.h>
#include <engine/EngineErrorText.h>
#include <engine/EngineEvents.h>
#include <engine/impl/EngineLog.h>

#include <storage/Storage.h>
#include <storage/UserToRoomRelationDao.h>

#include <persistent_data_entities/UserToRoomRelation.h>
#include <persistent_data_entities/UserToRoomRelationSet.h>

namespace engine_impl
{
UserToRoomRelationEngineImpl::UserToRoomRelationEngineImpl(Storage* storage, Engine* engine)
    : UserToRoomRelationEngine(engine), m_storage(storage), m_engine(engine)
{
}

void UserToRoomRelationEngineImpl::createUserToRoomRelation(const UserToRoomRelation& relation)
{
    UserToRoomRelationDao* dao = m_storage->userToRoomRelationDao();
    // An existing relation is refused, not replaced, so it keeps its properties: with 1:10 stored,
    // a second create for 1:10 only writes the log line.
    if (!dao->findUserToRoomRelationByUserIdAndRoomId(relation.userId(), relation.roomId()).isNull()) {
        engineCritical() << "UserToRoomRelation already exists";
        return;
    }
    dao->insertOrReplaceUserToRoomRelation(relation);
    emit engineEvent(UserToRoomRelationCreatedEngineEvent(relation.userId(), relation.roomId()));
}

void UserToRoomRelationEngineImpl::updateUserToRoomRelation(const UserToRoomRelation& relation)
{
    UserToRoomRelationDao* dao = m_storage->userToRoomRelationDao();
    // Without this check the replacing insert below would create a new membership and announce it
    // as an update.
    if (dao->findUserToRoomRelationByUserIdAndRoomId(relation.userId(), relation.roomId()).isNull()) {
        engineCritical() << EngineErrorText::userToRoomRelationNotFound(relation.userId(), relation.roomId());
        return;
    }
    dao->insertOrReplaceUserToRoomRelation(relation);
    emit engineEvent(UserToRoomRelationUpdatedEngineEvent(relation.userId(), relation.roomId()));
}

void UserToRoomRelationEngineImpl::deleteUserToRoomRelationsByUserId(qint64 userId)
{
    UserToRoomRelationDao* dao = m_storage->userToRoomRelationDao();
    const UserToRoomRelationSet relations = dao->selectUserToRoomRelationsByUserId(userId);
    // A user in no room is no error here: there is no event and no log line, and the mutual rooms
    // query is spared.
    if (relations.size() == 0)
        return;
    // Taken once, before anything is deleted: everyone who shared a room with the user.
    const FlatSet<qint64> usersToNotify = m_engine->userToRoomRelationEngine()->userIdsByMutualRooms(userId);
    // Walks the set read above, so the deletes do not disturb the loop. With memberships 1:10,
    // 2:10, 1:11 and 3:11, deleting those of user 1 sends two events that both name users 1, 2 and
    // 3; asked again once 1:10 is gone, the query would no longer find user 2.
    for (const UserToRoomRelation& relation : relations.list()) {
        dao->deleteUserToRoomRelationByUserIdAndRoomId(userId, relation.roomId());
        emit engineEvent(UserToRoomRelationDeletedEngineEvent(userId, relation.roomId(), usersToNotify));
    }
}

void UserToRoomRelationEngineImpl::deleteUserToRoomRelationsByRoomId(qint64 roomId)
{
    UserToRoomRelationDao* dao = m_storage->userToRoomRelationDao();
    const UserToRoomRelationSet relations = dao->selectUserToRoomRelationsByRoomId(roomId);
    // Every member the room had, the ones already removed included.
    const FlatSet<qint64> usersToNotify = relations.userIds();
    // With members 1 and 2 in room 10, the events for 1:10 and 2:10 both name users 1 and 2,
    // although one of the relations is gone by the second event. A room without members emits
    // nothing.
    for (const UserToRoomRelation& relation : relations.list()) {
        dao->deleteUserToRoomRelationByUserIdAndRoomId(relation.userId(), roomId);
        emit engineEvent(UserToRoomRelationDeletedEngineEvent(relation.userId(), roomId, usersToNotify));
    }
}

void UserToRoomRelationEngineImpl::deleteUserToRoomRelation(qint64 userId, qint64 roomId)
{
    UserToRoomRelationDao* dao = m_storage->userToRoomRelationDao();
    // Unlike the two bulk deletes, which accept that nothing matches, a missing pair is logged as
    // an error here.
    if (dao->findUserToRoomRelationByUserIdAndRoomId(userId, roomId).isNull()) {
        engineCritical() << EngineErrorText::userToRoomRelationNotFound(userId, roomId);
        return;
    }
    // All rooms of the user, not only this one, and the user itself.
    const FlatSet<qint64> usersToNotify = m_engine->userToRoomRelationEngine()->userIdsByMutualRooms(userId);
    // Must stay after the query above: a user who leaves their only room would otherwise share no
    // room with anyone, and the remaining members would be left out of the event.
    dao->deleteUserToRoomRelationByUserIdAndRoomId(userId, roomId);
    emit engineEvent(UserToRoomRelationDeletedEngineEvent(userId, roomId, usersToNotify));
}

FlatSet<qint64> UserToRoomRelationEngineImpl::roomIdsByUserId(qint64 userId)
{
    return m_storage->userToRoomRelationDao()->selectUserToRoomRelationsByUserId(userId).roomIds();
}

FlatSet<qint64> UserToRoomRelationEngineImpl::userIdsByRoomId(qint64 roomId)
{
    return m_storage->userToRoomRelationDao()->selectUserToRoomRelationsByRoomId(roomId).userIds();
}

FlatSet<qint64> UserToRoomRelationEngineImpl::userIdsByMutualRooms(qint64 userId)
{
    return m_storage->userToRoomRelationDao()->userIdsByMutualRooms(userId);
}

UserToRoomRelation UserToRoomRelationEngineImpl::findUserToRoomRelation(qint64 userId, qint64 roomId)
{
    return m_storage->userToRoomRelationDao()->findUserToRoomRelationByUserIdAndRoomId(userId, roomId);
}

UserToRoomRelationSet UserToRoomRelationEngineImpl::selectUserToRoomRelationsByRoomIds(const FlatSet<qint64>& roomIds)
{
    return m_storage->userToRoomRelationDao()->selectUserToRoomRelationsByRoomIds(roomIds);
}

UserToRoomRelationSet UserToRoomRelationEngineImpl::selectUserToRoomRelationsByUserId(qint64 userId)
{
    return m_storage->userToRoomRelationDao()->selectUserToRoomRelationsByUserId(userId);
}

UserToRoomRelationSet UserToRoomRelationEngineImpl::selectUserToRoomRelationsByRoomId(qint64 roomId)
{
    return m_storage->userToRoomRelationDao()->selectUserToRoomRelationsByRoomId(roomId);
}

// Filters the room's relations by their moderator property; a room with no relations or no
// moderators gives an empty set.
FlatSet<qint64> UserToRoomRelationEngineImpl::moderatorIdsByRoomId(qint64 roomId)
{
    FlatSet<qint64> moderatorIds;
    const UserToRoomRelationSet relations = selectUserToRoomRelationsByRoomId(roomId);
    for (const UserToRoomRelation& relation : relations.list()) {
        if (relation.properties().isModerator())
            moderatorIds.insert(relation.userId());
    }
    return moderatorIds;
}

UserToRoomRelationSet UserToRoomRelationEngineImpl::selectAllUserToRoomRelations()
{
    return m_storage->userToRoomRelationDao()->selectAllUserToRoomRelations();
}
}

#include "moc_UserToRoomRelationEngineImpl.cpp"
