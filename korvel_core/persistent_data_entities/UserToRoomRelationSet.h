#pragma once

// Memberships of users in rooms, kept sorted by user id and then room id, one per pair: what the
// storage returns and the storage cache keeps, and where the UDP relay finds each room's members.
// A plain value: copies share the list until one is changed; one thread changes a set at a time.
// Invariant: (user id, room id) strictly ascending, so one user's memberships lie together.

#include <persistent_data_entities/FlatSet.h>
#include <persistent_data_entities/UserToRoomRelation.h>

#include <QList>
#include <QMap>
#include <QString>

class UserToRoomRelationSet
{
public:
    UserToRoomRelationSet() = default;
    // Any order; of several relations of one pair, one survives.
    explicit UserToRoomRelationSet(const QList<UserToRoomRelation>& relations);

    qsizetype size() const { return m_list.size(); }
    const QList<UserToRoomRelation>& list() const { return m_list; }

    // A copy, or the null relation.
    UserToRoomRelation find(qint64 userId, qint64 roomId) const;
    // Replaces the relation of the same pair as a whole, properties included; otherwise inserts
    // in key order.
    void insertOrReplace(const UserToRoomRelation& relation);
    void remove(qint64 userId, qint64 roomId);

    FlatSet<qint64> userIds() const;
    FlatSet<qint64> roomIds() const;
    // One entry per room that occurs, with the ids of its members.
    QMap<qint64, FlatSet<qint64>> userIdsByRoomId() const;

    // UserToRoomRelationSet[userId:roomId:<properties>, ...]
    QString toString() const;

private:
    QList<UserToRoomRelation> m_list;
};
