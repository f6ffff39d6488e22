#pragma once

// Users: the accounts of the server, one row per user id, user names unique.
// Implemented by the SQL storage and again by its cache; main thread only. Every operation
// reports a database failure by throwing StorageException; absence is never an error.

#include <QString>
#include <QtGlobal>

class User;
class UserSet;

class UserDao
{
public:
    virtual ~UserDao() = default;

    // A user id never handed out before.
    virtual qint64 nextUserId() = 0;
    // Stores the user under its id, replacing the row of that id; a name held by another user
    // is refused.
    virtual void insertOrReplaceUser(const User& user) = 0;
    virtual void deleteUserByUserId(qint64 userId) = 0;
    // The null user when absent.
    virtual User findUserByUserId(qint64 userId) = 0;
    // Exact match, letter case included; the null user when absent.
    virtual User findUserByUserName(const QString& userName) = 0;
    virtual UserSet selectAllUsers() = 0;
    virtual UserSet selectUsersByAdminRole(bool isAdmin) = 0;
};
