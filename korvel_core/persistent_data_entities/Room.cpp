/*
 * Builds a room from its stored values and renders all its fields as text for toString.
 */
#include "Room.h"

#include <qtaux_core/prime/ToStringBuilder.h>

// Takes every value as given, without checking ids, name or times. Only this constructor clears
// m_isNull; the setters leave it alone, so a default room stays null even after setRoomName.
Room::Room(qint64 roomId, const RoomType& roomType, const QString& roomName, const RoomProperties& properties,
           qint64 createdUtcMillis, qint64 lastModifiedUtcMillis)
    : m_isNull(false),
      m_roomId(roomId),
      m_roomType(roomType),
      m_roomName(roomName),
      m_properties(properties),
      m_createdUtcMillis(createdUtcMillis),
      m_lastModifiedUtcMillis(lastModifiedUtcMillis)
{
}

QString Room::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", m_isNull);
    builder.add("m_roomId", m_roomId);
    builder.add("m_roomType.name()", m_roomType.name());
    builder.add("m_roomName", m_roomName);
    builder.add("m_properties.toString()", m_properties.toString());
    builder.add("m_createdUtcMillis", m_createdUtcMillis);
    builder.add("m_lastModifiedUtcMillis", m_lastModifiedUtcMillis);
    return builder.toString();
}
