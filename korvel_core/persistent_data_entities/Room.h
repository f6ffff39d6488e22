#pragma once

// One chat room as stored (one row of the room table) and sent. A plain value; any thread. The
// null room is the default construction; one built from values is not null.

#include <persistent_data_entities/RoomProperties.h>
#include <persistent_data_entities/RoomType.h>

class Room
{
public:
    Room() = default;
    Room(qint64 roomId, const RoomType& roomType, const QString& roomName, const RoomProperties& properties,
         qint64 createdUtcMillis, qint64 lastModifiedUtcMillis);

    bool isNull() const { return m_isNull; }
    qint64 roomId() const { return m_roomId; }
    const RoomType& roomType() const { return m_roomType; }
    void setRoomType(const RoomType& roomType) { m_roomType = roomType; }
    const QString& roomName() const { return m_roomName; }
    void setRoomName(const QString& roomName) { m_roomName = roomName; }
    const RoomProperties& properties() const { return m_properties; }
    void setProperties(const RoomProperties& properties) { m_properties = properties; }
    qint64 createdUtcMillis() const { return m_createdUtcMillis; }
    qint64 lastModifiedUtcMillis() const { return m_lastModifiedUtcMillis; }
    void setLastModifiedUtcMillis(qint64 utcMillis) { m_lastModifiedUtcMillis = utcMillis; }

    QString toString() const;

    friend bool operator==(const Room& a, const Room& b) = default;

private:
    bool m_isNull = true;
    qint64 m_roomId = 0;
    RoomType m_roomType = RoomType::Private;
    QString m_roomName;
    RoomProperties m_properties;
    qint64 m_createdUtcMillis = 0;
    qint64 m_lastModifiedUtcMillis = 0;
};
