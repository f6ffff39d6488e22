#pragma once

// For one user, the ids of the text messages that user has not read yet, grouped by room.
// Computed by the text message storage, kept per user by the storage cache and saved in its snapshot
// (the only place the byte form goes). A copyable value; copies share the map until one is changed.
// The null summary ("could not be parsed") has user id 0 and no rooms. A room may be present with an
// empty set: this type never drops one.
// No locks: a thread uses its own copy.

#include <persistent_data_entities/FlatSet.h>

#include <QByteArray>
#include <QMap>

class UnreadTextMessagesSummary
{
public:
    using Map = QMap<qint64, FlatSet<qint64>>;

    UnreadTextMessagesSummary() = default;
    UnreadTextMessagesSummary(qint64 userId, const Map& unreadTextMessageIdsByRoomId);

    bool isNull() const { return m_isNull; }
    qint64 userId() const { return m_userId; }
    const Map& unreadTextMessageIdsByRoomId() const { return m_unreadTextMessageIdsByRoomId; }

    // 0 for a room that is absent.
    qint32 unreadCountByRoomId(qint64 roomId) const;

    // An ArgList: Int64 userId, then per room in ascending order its id (Int64) and its ids (Int64List).
    // A null summary gives empty bytes.
    QByteArray toByteArray() const;
    // Empty bytes give the null summary silently; any fault gives it with a Critical log line.
    static UnreadTextMessagesSummary fromByteArray(const QByteArray& bytes);

    bool operator==(const UnreadTextMessagesSummary& other) const = default;

private:
    bool m_isNull = true;
    qint64 m_userId = 0;
    Map m_unreadTextMessageIdsByRoomId;
};
