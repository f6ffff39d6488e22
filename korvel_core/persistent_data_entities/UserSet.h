#pragma once

// Users kept sorted by user id, one per id: what the storage returns, what the storage cache keeps
// and changes one user at a time, what the engine filters and the protocol carries.
// A plain value: copies share the list until one is changed; one thread changes a set at a time.
// Invariant: user ids strictly ascending (except in the ranked result of search). Null users are kept
// like any other, under their id.

#include <persistent_data_entities/FlatSet.h>
#include <persistent_data_entities/User.h>

#include <QList>
#include <QString>

class UserSet
{
public:
    UserSet() = default;
    // Any order; of several users with one id, one survives.
    explicit UserSet(const QList<User>& users);

    qsizetype size() const { return m_list.size(); }
    const QList<User>& list() const { return m_list; }

    // A copy, or the null user.
    User findUserByUserId(qint64 userId) const;
    // Replaces a user with the same id as a whole, in its place; otherwise inserts in id order.
    void insertOrReplace(const User& user);
    void removeByUserId(qint64 userId);

    FlatSet<qint64> userIds() const;
    UserSet usersByAdminRole(bool isAdmin) const;
    UserSet usersByUserIds(const FlatSet<qint64>& userIds) const;

    // Shaping a set before it leaves the server.
    //
    // The best matches of a search text among the users' names (at most maxCount of them): the
    // trimmed text is looked for, regardless of case, in each userName and else in the display name,
    // and the users are ranked by the position where it occurs, earliest first. The result is ordered
    // by that rank, not by userId: it is meant to be sent, not searched by id. This set is unchanged.
    UserSet search(const QString& text, int maxCount) const;
    // Blanks the password hash of every non-null user; everything else is kept.
    void removePasswordHashes();
    // Empties the personal profile fields (names, date of birth, job, contact lists) of every non-null
    // user whose id is not listed; permissions, account flags and the user's own members are kept.
    void clearPersonalDetailsExcept(const QList<qint64>& userIds);

    // UserSet[3, 7]: the ids only.
    QString toString() const;

private:
    QList<User> m_list;
};
