/*
 * Each operation is one call on the DAO given to the constructor, and its result comes back
 * unchanged. With no copy kept here, a write needs no invalidation and the next read sees it,
 * while an exception from that DAO passes straight to the caller.
 */
#include <storage_cache/impl/UserPictureCache.h>

#include <persistent_data_entities/UserPicture.h>
#include <qtaux_core/prime/ToStringBuilder.h>

namespace storage_cache_impl
{
// The pointer is used by every DAO call without a check, so it must be valid for the whole life of
// this object.
UserPictureCache::UserPictureCache(UserPictureDao* userPictureDao) : m_userPictureDao(userPictureDao)
{
}

void UserPictureCache::insertOrReplaceUserPicture(const UserPicture& userPicture)
{
    m_userPictureDao->insertOrReplaceUserPicture(userPicture);
}

void UserPictureCache::deleteUserPictureByUserId(qint64 userId)
{
    m_userPictureDao->deleteUserPictureByUserId(userId);
}

UserPicture UserPictureCache::findUserPictureByUserId(qint64 userId)
{
    return m_userPictureDao->findUserPictureByUserId(userId);
}

QByteArray UserPictureCache::usersPicturesChecksumByUsersIds(const FlatSet<qint64>& userIds)
{
    return m_userPictureDao->usersPicturesChecksumByUsersIds(userIds);
}

qint64 UserPictureCache::userPictureLastModifiedUtcMillisByUserId(qint64 userId)
{
    return m_userPictureDao->userPictureLastModifiedUtcMillisByUserId(userId);
}

qint64 UserPictureCache::userPictureCount()
{
    return m_userPictureDao->userPictureCount();
}

QString UserPictureCache::toString() const
{
    // The 0 is fixed text, so logging this object does not run a count query.
    return KORVEL_SHORT_CLASS_NAME + QLatin1String("[0]");
}
}
