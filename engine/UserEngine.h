#pragma once

// User accounts: ids, creation, updates and the deletion cascade, which runs one second after a
// user is stored with the status DeletionInProgress (never from a create), and the user queries.
// The user name is not looked at: callers make sure it is free.
// Main thread only; see Engine.h for the rules every sub-engine follows.

#include <QObject>
#include <QString>

#include <persistent_data_entities/FlatSet.h>

class User;
class UserSet;

class UserEngine : public QObject
{
public:
    explicit UserEngine(QObject* parent);

    virtual qint64 nextUserId() = 0;
    virtual void createUser(const User& user) = 0;
    // Emits also when nothing changed. Storing DeletionInProgress schedules deleteUser 1000 ms later.
    virtual void updateUser(const User& user) = 0;
    // Tasks, attachments, messages, private rooms, memberships, picture, session snapshots, then
    // the user and its UserDeletedEngineEvent.
    virtual void deleteUser(qint64 userId) = 0;
    virtual UserSet selectAllUsers() = 0;
    virtual User findUserByUserId(qint64 userId) = 0;
    virtual User findUserByUserName(const QString& userName) = 0;
    // Compares with each user's first address, letter case aside; an empty address finds nobody.
    virtual User findUserByEmailAddress(const QString& emailAddress) = 0;
    virtual UserSet selectUsersByUserIds(const FlatSet<qint64>& userIds) = 0;
    virtual UserSet selectUsersByRoomId(qint64 roomId) = 0;
    virtual FlatSet<qint64> userIdsByRoomId(qint64 roomId) = 0;
    // The administrators and everyone who shares a room with the user.
    virtual FlatSet<qint64> userIdsToNotifyAboutUser(qint64 userId) = 0;
};
