/*
 * Membership reads are answered from one bundle that bundle() fills with a single select of all
 * relations on first use. A write goes to the DAO, then to the bundle, and then to
 * onMembershipChanged, which drops the mutual-rooms sets and calls the listener. That order lets
 * the listener read the new state through this object, and a write that throws in the DAO leaves
 * memory as it was.
 */
#include <storage_cache/impl/UserToRoomRelationCache.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace storage_cache_impl
{
UserToRoomRelationCache::UserToRoomRelationCache(UserToRoomRelationDao* userToRoomRelationDao)
    : m_userToRoomRelationDao(userToRoomRelationDao)
{
}

UserToRoomRelationCache::~UserToRoomRelationCache() = default;

void UserToRoomRelationCache::insertOrReplaceUserToRoomRelation(const UserToRoomRelation& relation)
{
    m_userToRoomRelationDao->insertOrReplaceUserToRoomRelation(relation);
    // If nothing was loaded yet, bundle() reads the table here, after the write, so the relation
    // is already in it and this call just puts the same one in again.
    bundle().insertOrReplace(relation);
    onMembershipChanged(relation.userId(), relation.roomId());
}

void UserToRoomRelationCache::deleteUserToRoomRelationByUserIdAndRoomId(qint64 userId, qint64 roomId)
{
    m_userToRoomRelationDao->deleteUserToRoomRelationByUserIdAndRoomId(userId, roomId);
    // On a first use the bundle is loaded after the delete and no longer has this relation.
    bundle().remove(userId, roomId);
    onMembershipChanged(userId, roomId);
}

UserToRoomRelationSet UserToRoomRelationCache::selectUserToRoomRelationsByUserId(qint64 userId)
{
    return bundle().relationsByUserId(userId);
}

UserToRoomRelationSet UserToRoomRelationCache::selectUserToRoomRelationsByRoomId(qint64 roomId)
{
    return bundle().relationsByRoomId(roomId);
}

UserToRoomRelationSet UserToRoomRelationCache::selectUserToRoomRelationsByRoomIds(const FlatSet<qint64>& roomIds)
{
    return bundle().relationsByRoomIds(roomIds);
}

UserToRoomRelationSet UserToRoomRelationCache::selectAllUserToRoomRelations()
{
    return bundle().all();
}

UserToRoomRelation UserToRoomRelationCache::findUserToRoomRelationByUserIdAndRoomId(qint64 userId, qint64 roomId)
{
    return bundle().all().find(userId, roomId);
}

FlatSet<qint64> UserToRoomRelationCache::userIdsByMutualRooms(qint64 userId)
{
    // A remembered set is returned without touching the bundle.
    if (m_userIdsByMutualRooms) {
        const auto it = m_userIdsByMutualRooms->constFind(userId);
        if (it != m_userIdsByMutualRooms->cend())
            return it.value();
    }
    const UserToRoomRelationBundle& loaded = bundle();
    // The path is user to rooms to relations to users: if user 1 is in rooms 10 and 20, room 10
    // holds users 1 and 2, and room 20 holds 1 and 3, the result is 1, 2, 3.
    FlatSet<qint64> userIds = loaded.relationsByRoomIds(loaded.relationsByUserId(userId).roomIds()).userIds();
    // A user in no room shares a room with nobody but, as in the SQL DAO, still with itself.
    userIds.insert(userId);
    if (!m_userIdsByMutualRooms)
        m_userIdsByMutualRooms = std::make_unique<QHash<qint64, FlatSet<qint64>>>();
    m_userIdsByMutualRooms->insert(userId, userIds);
    return userIds;
}

void UserToRoomRelationCache::setMembershipChangedListener(const MembershipChangedListener& listener)
{
    m_membershipChangedListener = listener;
}

QString UserToRoomRelationCache::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    // The pointer is tested directly because bundle() would load the whole table just to print it.
    if (m_bundlePtr)
        builder.add("m_bundlePtr->toString()", m_bundlePtr->toString());
    return builder.toString();
}

void UserToRoomRelationCache::clear()
{
    // The listener is kept but not called, and the next read loads the bundle again.
    m_bundlePtr.reset();
    m_userIdsByMutualRooms.reset();
}

UserToRoomRelationBundle& UserToRoomRelationCache::bundle()
{
    // If the select throws, m_bundlePtr stays null and the next call tries again.
    if (!m_bundlePtr) {
        // Installed only once the read has returned.
        auto loaded = std::make_unique<UserToRoomRelationBundle>(m_userToRoomRelationDao->selectAllUserToRoomRelations());
        m_bundlePtr = std::move(loaded);
    }
    return *m_bundlePtr;
}

void UserToRoomRelationCache::onMembershipChanged(qint64 userId, qint64 roomId)
{
    // All sets go, not just this user's: when user 4 joins room 10, the sets of users 1 and 2 in
    // that room change too. They go before the listener runs, so it cannot be given an old set.
    m_userIdsByMutualRooms.reset();
    if (m_membershipChangedListener)
        m_membershipChangedListener(userId, roomId);
}
}
