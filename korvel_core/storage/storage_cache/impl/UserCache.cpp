#include <storage_cache/impl/UserCache.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace storage_cache_impl
{
UserCache::UserCache(UserDao* userDao) : m_userDao(userDao)
{
}

UserCache::~UserCache() = default;

qint64 UserCache::nextUserId()
{
    return m_userDao->nextUserId();
}

void UserCache::insertOrReplaceUser(const User& user)
{
    m_userDao->insertOrReplaceUser(user);
    index().insertOrReplace(user);
}

void UserCache::deleteUserByUserId(qint64 userId)
{
    m_userDao->deleteUserByUserId(userId);
    index().removeByUserId(userId);
}

User UserCache::findUserByUserId(qint64 userId)
{
    return index().users.findUserByUserId(userId);
}

User UserCache::findUserByUserName(const QString& userName)
{
    const Index& loaded = index();
    return loaded.users.findUserByUserId(loaded.userIdByUserName.value(userName, -1));
}

UserSet UserCache::selectAllUsers()
{
    return index().users;
}

UserSet UserCache::selectUsersByAdminRole(bool isAdmin)
{
    return index().users.usersByAdminRole(isAdmin);
}

QString UserCache::toString() const
{
    return KORVEL_SHORT_CLASS_NAME + QLatin1Char('[') + QString::number(m_index ? m_index->users.size() : 0) + QLatin1Char(']');
}

void UserCache::clear()
{
    m_index.reset();
}

UserCache::Index& UserCache::index()
{
    if (!m_index) {
        // Installed only once the read has returned: a failed read leaves nothing loaded.
        const UserSet all = m_userDao->selectAllUsers();
        auto loaded = std::make_unique<Index>();
        for (const User& user : all.list())
            loaded->insertOrReplace(user);
        m_index = std::move(loaded);
    }
    return *m_index;
}

void UserCache::Index::insertOrReplace(const User& user)
{
    // A renamed user loses its old name. (The SQL DAO refuses a name that another user holds, so
    // a stored write never takes a name away from a held user.)
    const User old = users.findUserByUserId(user.userId());
    if (!old.isNull() && userIdByUserName.value(old.userName(), -1) == user.userId())
        userIdByUserName.remove(old.userName());
    users.insertOrReplace(user);
    userIdByUserName.insert(user.userName(), user.userId());
}

void UserCache::Index::removeByUserId(qint64 userId)
{
    // The user's own name entry is the only one that can map to its id.
    const User old = users.findUserByUserId(userId);
    users.removeByUserId(userId);
    if (!old.isNull() && userIdByUserName.value(old.userName(), -1) == userId)
        userIdByUserName.remove(old.userName());
}
}
