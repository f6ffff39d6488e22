#include <persistent_data_entities/RoomSet.h>

#include <persistent_data_entities/EntitySetUtil.h>
#include <qtaux_core/prime/ToStringBuilder.h>

#include <QStringList>

namespace
{
qint64 keyOf(const Room& room)
{
    return room.roomId();
}
}

RoomSet::RoomSet(const QList<Room>& rooms) : m_list(rooms)
{
    EntitySetUtil::normalize(m_list, keyOf);
}

Room RoomSet::findByRoomId(qint64 roomId) const
{
    return EntitySetUtil::find(m_list, keyOf, roomId);
}

void RoomSet::insertOrReplace(const Room& room)
{
    EntitySetUtil::insertOrReplace(m_list, keyOf, room);
}

void RoomSet::removeByRoomId(qint64 roomId)
{
    EntitySetUtil::remove(m_list, keyOf, roomId);
}

FlatSet<qint64> RoomSet::roomIds() const
{
    FlatSet<qint64> ids;
    for (const Room& room : m_list)
        ids.insert(room.roomId());
    return ids;
}

RoomSet RoomSet::roomsByRoomIds(const FlatSet<qint64>& roomIds) const
{
    QList<Room> matching;
    for (const Room& room : m_list) {
        if (roomIds.contains(room.roomId()))
            matching.append(room);
    }
    return RoomSet(matching);
}

QString RoomSet::toString() const
{
    QStringList texts;
    texts.reserve(m_list.size());
    for (const Room& room : m_list)
        texts.append(room.toString());
    return KORVEL_SHORT_CLASS_NAME + QLatin1Char('[') + texts.join(QStringLiteral(", ")) + QLatin1Char(']');
}
