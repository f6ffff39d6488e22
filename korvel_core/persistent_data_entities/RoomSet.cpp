/*
 * Implements the sorted room list by passing it, with one shared key function, to the
 * EntitySetUtil helpers.
 */
#include <persistent_data_entities/RoomSet.h>

#include <persistent_data_entities/EntitySetUtil.h>
#include <qtaux_core/prime/ToStringBuilder.h>

namespace
{
qint64 roomKey(const Room& room)
{
    return room.roomId();
}
}

RoomSet::RoomSet(const QList<Room>& rooms) : m_list(rooms)
{
    // The lookups below rely on the order made here.
    EntitySetUtil::normalize(m_list, roomKey);
}

Room RoomSet::findByRoomId(qint64 roomId) const
{
    return EntitySetUtil::find(m_list, roomKey, roomId);
}

void RoomSet::insertOrReplace(const Room& room)
{
    EntitySetUtil::insertOrReplace(m_list, roomKey, room);
}

void RoomSet::removeByRoomId(qint64 roomId)
{
    EntitySetUtil::remove(m_list, roomKey, roomId);
}

FlatSet<qint64> RoomSet::roomIds() const
{
    return EntitySetUtil::ids(m_list, roomKey);
}

RoomSet RoomSet::roomsByRoomIds(const FlatSet<qint64>& roomIds) const
{
    // Goes through the public constructor, so the selection is normalised again and the new set
    // keeps the invariant whatever order the helper returns.
    return RoomSet(EntitySetUtil::withIdsIn(m_list, roomKey, roomIds));
}

QString RoomSet::toString() const
{
    return EntitySetUtil::toString(KORVEL_SHORT_CLASS_NAME, m_list, [](const Room& room) { return room.toString(); });
}
