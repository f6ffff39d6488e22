/*
 * Keeps a full membership set and two hash indexes in step, so that a lookup by user or by room
 * need not scan the full set. Each changing method applies its change to all three, since changing
 * only one would make the lookups disagree. Lookups by user or room return sets by value, so
 * callers cannot alter the indexes through them.
 */
#include <persistent_data_entities/UserToRoomRelationBundle.h>

#include <qtaux_core/prime/ToStringBuilder.h>

UserToRoomRelationBundle::UserToRoomRelationBundle(const UserToRoomRelationSet& all) : m_all(all)
{
    // The full set is in (user, room) order, so each index set only ever appends here.
    for (const UserToRoomRelation& relation : m_all.list()) {
        // operator[] creates the set when its key is first seen, and the insert fills it at once.
        m_relationsByUserId[relation.userId()].insertOrReplace(relation);
        m_relationsByRoomId[relation.roomId()].insertOrReplace(relation);
    }
}

void UserToRoomRelationBundle::insertOrReplace(const UserToRoomRelation& relation)
{
    m_all.insertOrReplace(relation);
    m_relationsByUserId[relation.userId()].insertOrReplace(relation);
    m_relationsByRoomId[relation.roomId()].insertOrReplace(relation);
}

void UserToRoomRelationBundle::remove(qint64 userId, qint64 roomId)
{
    m_all.remove(userId, roomId);
    // The first id picks the set within the index; the last two name the relation inside that set.
    removeFromIndex(m_relationsByUserId, userId, userId, roomId);
    removeFromIndex(m_relationsByRoomId, roomId, userId, roomId);
}

UserToRoomRelationSet UserToRoomRelationBundle::relationsByUserId(qint64 userId) const
{
    // value() gives an empty set for an unknown id without adding an entry, as operator[] would.
    return m_relationsByUserId.value(userId);
}

UserToRoomRelationSet UserToRoomRelationBundle::relationsByRoomId(qint64 roomId) const
{
    return m_relationsByRoomId.value(roomId);
}

UserToRoomRelationSet UserToRoomRelationBundle::relationsByRoomIds(const FlatSet<qint64>& roomIds) const
{
    // Relations arrive room by room: with user 5 in room 1 and user 3 in room 2, the list holds 5
    // before 3 until the set constructor sorts it.
    QList<UserToRoomRelation> relations;
    for (const qint64 roomId : roomIds) {
        const auto it = m_relationsByRoomId.constFind(roomId);
        if (it != m_relationsByRoomId.cend())
            relations.append(it->list());
    }
    // Each relation belongs to one room only, so sorting is all that is left to do.
    return UserToRoomRelationSet(relations);
}

QString UserToRoomRelationBundle::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_all.size()", m_all.size());
    return builder.toString();
}

void UserToRoomRelationBundle::removeFromIndex(QHash<qint64, UserToRoomRelationSet>& index, qint64 key,
                                               qint64 userId, qint64 roomId)
{
    const auto it = index.find(key);
    if (it == index.end())
        return;
    it->remove(userId, roomId);
    // The erase comes last because it invalidates the iterator.
    if (it->size() == 0)
        index.erase(it);
}
