#pragma once

// Every membership of the server in memory: one set sorted by (user id, room id) and the same
// relations indexed by user and by room, so "which rooms is this user in" and "who is in this
// room" cost one hash lookup. The membership cache holds one and patches it after each write.
//
// A plain value of one thread (the storage cache's, the main thread). Always holds: each relation
// of the full set is in its user's set and in its room's set, with equal content, and nowhere else;
// no index holds a relation the full set lacks, nor an empty set.

#include <persistent_data_entities/FlatSet.h>
#include <persistent_data_entities/UserToRoomRelationSet.h>

#include <QHash>
#include <QString>

class UserToRoomRelationBundle
{
public:
    explicit UserToRoomRelationBundle(const UserToRoomRelationSet& all = UserToRoomRelationSet());

    // Adds the relation, or replaces the stored one of the same pair, in all three places.
    void insertOrReplace(const UserToRoomRelation& relation);
    // Nothing when the pair is not stored.
    void remove(qint64 userId, qint64 roomId);

    // Empty for a user or room without memberships.
    UserToRoomRelationSet relationsByUserId(qint64 userId) const;
    UserToRoomRelationSet relationsByRoomId(qint64 roomId) const;
    UserToRoomRelationSet relationsByRoomIds(const FlatSet<qint64>& roomIds) const;
    const UserToRoomRelationSet& all() const { return m_all; }

    // UserToRoomRelationBundle[m_all.size()=3]
    QString toString() const;

private:
    static void removeFromIndex(QHash<qint64, UserToRoomRelationSet>& index, qint64 key, qint64 userId,
                                qint64 roomId);

    UserToRoomRelationSet m_all;
    QHash<qint64, UserToRoomRelationSet> m_relationsByUserId;
    QHash<qint64, UserToRoomRelationSet> m_relationsByRoomId;
};
