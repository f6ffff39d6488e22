#pragma once

// The user DAO the engine sees: every user in memory after the first use, with an index by user
// name, answering every read from there and writing through to the SQL user DAO first.
//
// Main thread only; no locks. Once loaded, the index holds exactly the users of the database: a
// write changes memory only after the SQL DAO returned, and the name index maps each held user's
// name, and nothing else, to that user's id.

#include <storage/UserDao.h>

#include <persistent_data_entities/UserSet.h>

#include <QHash>
#include <QString>

#include <memory>

namespace storage_cache_impl
{
class UserCache : public UserDao
{
public:
    // The SQL DAO; not owned.
    explicit UserCache(UserDao* userDao);
    ~UserCache() override;

    qint64 nextUserId() override;
    void insertOrReplaceUser(const User& user) override;
    void deleteUserByUserId(qint64 userId) override;
    User findUserByUserId(qint64 userId) override;
    User findUserByUserName(const QString& userName) override;
    UserSet selectAllUsers() override;
    UserSet selectUsersByAdminRole(bool isAdmin) override;

    // UserCache[3]: the number of users held, 0 before the first use.
    QString toString() const;
    // Forgets every user; the next use reads them again.
    void clear();

private:
    struct Index
    {
        UserSet users;
        QHash<QString, qint64> userIdByUserName;

        void insertOrReplace(const User& user);
        void removeByUserId(qint64 userId);
    };

    Index& index();

    UserDao* m_userDao;
    std::unique_ptr<Index> m_index;
};
}
