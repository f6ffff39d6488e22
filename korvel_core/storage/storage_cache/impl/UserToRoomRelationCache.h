#pragma once

// The membership DAO the engine sees: every membership in memory after the first use, in a
// bundle indexed by user and by room, so that membership reads never touch the database; writes
// go through the SQL membership DAO first. Per user it also remembers the users who share a room
// with that user until the next membership change.
//
// Main thread only; no locks. Once loaded, the bundle holds exactly the memberships of the
// database, and every remembered mutual-rooms set equals what the bundle gives now.

#include <storage/UserToRoomRelationDao.h>

#include <persistent_data_entities/UserToRoomRelationBundle.h>

#include <QHash>
#include <QString>

#include <functional>
#include <memory>

namespace storage_cache_impl
{
class UserToRoomRelationCache : public UserToRoomRelationDao
{
public:
    // Told the user and room of every membership written or deleted through this cache, after the
    // write: caches of data derived from memberships (such as unread summaries) drop that user.
    using MembershipChangedListener = std::function<void(qint64 userId, qint64 roomId)>;

    // The SQL DAO; not owned.
    explicit UserToRoomRelationCache(UserToRoomRelationDao* userToRoomRelationDao);
    ~UserToRoomRelationCache() override;

    void insertOrReplaceUserToRoomRelation(const UserToRoomRelation& relation) override;
    void deleteUserToRoomRelationByUserIdAndRoomId(qint64 userId, qint64 roomId) override;
    UserToRoomRelationSet selectUserToRoomRelationsByUserId(qint64 userId) override;
    UserToRoomRelationSet selectUserToRoomRelationsByRoomId(qint64 roomId) override;
    UserToRoomRelationSet selectUserToRoomRelationsByRoomIds(const FlatSet<qint64>& roomIds) override;
    UserToRoomRelationSet selectAllUserToRoomRelations() override;
    UserToRoomRelation findUserToRoomRelationByUserIdAndRoomId(qint64 userId, qint64 roomId) override;
    // As the SQL DAO gives it: the user itself is in the set also when it is in no room.
    FlatSet<qint64> userIdsByMutualRooms(qint64 userId) override;

    void setMembershipChangedListener(const MembershipChangedListener& listener);

    // UserToRoomRelationCache[m_bundlePtr->toString()=UserToRoomRelationBundle[m_all.size()=3]], or
    // UserToRoomRelationCache[] before the first use.
    QString toString() const;
    // Forgets every membership and every remembered set.
    void clear();

private:
    UserToRoomRelationBundle& bundle();
    void onMembershipChanged(qint64 userId, qint64 roomId);

    UserToRoomRelationDao* m_userToRoomRelationDao;
    std::unique_ptr<UserToRoomRelationBundle> m_bundlePtr;
    std::unique_ptr<QHash<qint64, FlatSet<qint64>>> m_userIdsByMutualRooms;
    MembershipChangedListener m_membershipChangedListener;
};
}
