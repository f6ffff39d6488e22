#pragma once

// The user picture DAO the engine sees: it keeps nothing and passes every call to the SQL user
// picture DAO, so pictures, which are large and rarely read, are always read from the database.
// Main thread only.

#include <storage/UserPictureDao.h>

#include <QString>

namespace storage_cache_impl
{
class UserPictureCache : public UserPictureDao
{
public:
    // The SQL DAO; not owned.
    explicit UserPictureCache(UserPictureDao* userPictureDao);

    void insertOrReplaceUserPicture(const UserPicture& userPicture) override;
    void deleteUserPictureByUserId(qint64 userId) override;
    UserPicture findUserPictureByUserId(qint64 userId) override;
    QByteArray usersPicturesChecksumByUsersIds(const FlatSet<qint64>& userIds) override;
    qint64 userPictureLastModifiedUtcMillisByUserId(qint64 userId) override;
    qint64 userPictureCount() override;

    // Always UserPictureCache[0].
    QString toString() const;
    // Nothing is held, so nothing to do.
    void clear() {}

private:
    UserPictureDao* m_userPictureDao;
};
}
