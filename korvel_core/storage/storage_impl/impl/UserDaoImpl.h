#pragma once

// The SQLite user DAO over the table USER: one row per account, user names unique, read by
// column position.
//
// Main thread only, like the storage that owns it. Writes join the turn's batch transaction; a
// failed statement is logged at critical level and thrown as StorageException; a missing row is
// never an error. A user that pictures, memberships, messages or saved sessions refer to cannot be
// deleted (the foreign keys have no ON DELETE action).

#include <storage/UserDao.h>

class QSqlQuery;

namespace storage_impl
{
class DaoImplNeeds;

class UserDaoImpl : public UserDao
{
public:
    // Creates the table and its name and admin-role indexes unless they exist.
    explicit UserDaoImpl(DaoImplNeeds* needs);

    qint64 nextUserId() override;
    // An upsert on the user id: a user name that another row holds fails with the UNIQUE error
    // instead of deleting that other account, as REPLACE would.
    void insertOrReplaceUser(const User& user) override;
    void deleteUserByUserId(qint64 userId) override;
    User findUserByUserId(qint64 userId) override;
    User findUserByUserName(const QString& userName) override;
    UserSet selectAllUsers() override;
    UserSet selectUsersByAdminRole(bool isAdmin) override;

    // The user of a "SELECT * FROM USER" row; never null.
    static User userFromRow(const QSqlQuery& query);

    // The table as the constructor creates it (and the version 8 conversion too).
    static constexpr const char* CreateTableStatement =
        "CREATE TABLE IF NOT EXISTS USER (USER_ID INTEGER PRIMARY KEY, USER_NAME TEXT UNIQUE NOT "
        "NULL, PASSWORD_HASH TEXT NOT NULL, ACCOUNT_STATUS INTEGER NOT NULL, IS_ADMIN INTEGER NOT "
        "NULL, PROPERTIES BLOB, CREATED_UTC_MILLIS INTEGER NOT NULL, LAST_MODIFIED_UTC_MILLIS "
        "INTEGER NOT NULL)";

private:
    DaoImplNeeds* m_needs;
};
}
