#pragma once

// Rooms kept sorted by room id, one per id: what the storage returns and the storage cache keeps,
// what the engine filters and the protocol carries.
// A plain value: copies share the list until one is changed; one thread changes a set at a time.
// Invariant: room ids strictly ascending. Null rooms are kept like any other, under their id.

#include <persistent_data_entities/FlatSet.h>
#include <persistent_data_entities/Room.h>

#include <QList>
#include <QString>

class RoomSet
{
public:
    RoomSet() = default;
    // Any order; of several rooms with one id, one survives.
    explicit RoomSet(const QList<Room>& rooms);

    qsizetype size() const { return m_list.size(); }
    const QList<Room>& list() const { return m_list; }

    // A copy, or the null room.
    Room findByRoomId(qint64 roomId) const;
    // Replaces a room with the same id as a whole, in its place; otherwise inserts in id order.
    void insertOrReplace(const Room& room);
    void removeByRoomId(qint64 roomId);

    FlatSet<qint64> roomIds() const;
    RoomSet roomsByRoomIds(const FlatSet<qint64>& roomIds) const;

    // Each room's own debug text.
    QString toString() const;

private:
    QList<Room> m_list;
};
