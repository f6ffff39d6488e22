#pragma once

// One user's view of the users and rooms it may see, with their last-modified times, and of the
// memberships among them, so that a client can tell what changed since it last synchronised. The client
// sends the checksum of the chart it holds and gets a null chart back when nothing changed.
// A copyable value: built on the main thread, then handed to a worker thread, which only reads it.

#include <persistent_data_entities/UserToRoomRelation.h>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>

class UsersToRoomsChart
{
public:
    using LastModifiedById = QMap<qint64, qint64>;

    UsersToRoomsChart() = default;
    UsersToRoomsChart(qint64 targetUserId,
                      const LastModifiedById& userIdToLastModifiedPairs,
                      const LastModifiedById& roomIdToLastModifiedPairs,
                      const QList<UserToRoomRelation>& userToRoomRelations);

    bool isNull() const { return m_isNull; }
    qint64 targetUserId() const { return m_targetUserId; }
    const LastModifiedById& userIdToLastModifiedPairs() const { return m_userIdToLastModifiedPairs; }
    const LastModifiedById& roomIdToLastModifiedPairs() const { return m_roomIdToLastModifiedPairs; }
    const QList<UserToRoomRelation>& userToRoomRelations() const { return m_userToRoomRelations; }

    // The 20-byte SHA-1 of the chart's canonical bytes: null flag, target user, the two maps in id order
    // and the memberships in list order (so the list's order counts, the maps' filling order does not).
    QByteArray checksum() const;

    bool operator==(const UsersToRoomsChart& other) const = default;

    QString toString() const;

private:
    bool m_isNull = true;
    qint64 m_targetUserId = 0;
    LastModifiedById m_userIdToLastModifiedPairs;
    LastModifiedById m_roomIdToLastModifiedPairs;
    QList<UserToRoomRelation> m_userToRoomRelations;
};
