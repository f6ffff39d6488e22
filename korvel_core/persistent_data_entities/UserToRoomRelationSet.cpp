/*
 * Keeps memberships in one list ordered by user id and then by room id. relationKey supplies that
 * pair to EntitySetUtil for sorting, finding, inserting and removing, while the id queries walk
 * the list and leave it unchanged.
 */
#include <persistent_data_entities/UserToRoomRelationSet.h>

#include <persistent_data_entities/EntitySetUtil.h>
#include <qtaux_core/prime/ToStringBuilder.h>

#include <utility>

namespace
{
using RelationKey = std::pair<qint64, qint64>;

// Pairs compare by their first member first, so (3, 9) comes before (5, 1) and one user's
// relations lie together. userIds depends on this order.
RelationKey relationKey(const UserToRoomRelation& relation)
{
    return {relation.userId(), relation.roomId()};
}
}

UserToRoomRelationSet::UserToRoomRelationSet(const QList<UserToRoomRelation>& relations) : m_list(relations)
{
    EntitySetUtil::normalize(m_list, relationKey);
}

UserToRoomRelation UserToRoomRelationSet::find(qint64 userId, qint64 roomId) const
{
    return EntitySetUtil::find(m_list, relationKey, RelationKey(userId, roomId));
}

void UserToRoomRelationSet::insertOrReplace(const UserToRoomRelation& relation)
{
    EntitySetUtil::insertOrReplace(m_list, relationKey, relation);
}

void UserToRoomRelationSet::remove(qint64 userId, qint64 roomId)
{
    EntitySetUtil::remove(m_list, relationKey, RelationKey(userId, roomId));
}

FlatSet<qint64> UserToRoomRelationSet::userIds() const
{
    // User ids come out ascending but may repeat: (3, 1), (3, 4), (5, 1) yield 3, 3, 5, which make
    // the set 3 and 5.
    return EntitySetUtil::ids(m_list, [](const UserToRoomRelation& relation) { return relation.userId(); });
}

FlatSet<qint64> UserToRoomRelationSet::roomIds() const
{
    // Room ids do not arrive in order, so collect first and sort once.
    QList<qint64> ids;
    ids.reserve(m_list.size());
    for (const UserToRoomRelation& relation : m_list)
        ids.append(relation.roomId());
    // Relations (3, 4), (5, 1), (5, 4) collect 4, 1, 4 and give the set 1 and 4.
    return FlatSet<qint64>(ids);
}

QMap<qint64, FlatSet<qint64>> UserToRoomRelationSet::userIdsByRoomId() const
{
    QMap<qint64, FlatSet<qint64>> result;
    // A room's entry is created when the room is first met. As the list is in user order, the user
    // ids of each room arrive ascending.
    for (const UserToRoomRelation& relation : m_list)
        result[relation.roomId()].insert(relation.userId());
    return result;
}

QString UserToRoomRelationSet::toString() const
{
    // User 3 in room 7 prints as 3:7: followed by the text of the properties.
    return EntitySetUtil::toString(KORVEL_SHORT_CLASS_NAME, m_list, [](const UserToRoomRelation& relation) {
        return QString::number(relation.userId()) + QLatin1Char(':') + QString::number(relation.roomId())
            + QLatin1Char(':') + relation.properties().toString();
    });
}
