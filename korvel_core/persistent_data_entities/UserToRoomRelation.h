#pragma once

// The membership of one user in one room (one row of the membership table, keyed by the pair of
// ids). A plain value; any thread. The null relation is the default construction; one built from
// values is not null. It has no debug text of its own.

#include <persistent_data_entities/UserToRoomRelationProperties.h>

class UserToRoomRelation
{
public:
    UserToRoomRelation() = default;
    UserToRoomRelation(qint64 userId, qint64 roomId, const UserToRoomRelationProperties& properties)
        : m_isNull(false), m_userId(userId), m_roomId(roomId), m_properties(properties)
    {
    }

    bool isNull() const { return m_isNull; }
    qint64 userId() const { return m_userId; }
    qint64 roomId() const { return m_roomId; }
    const UserToRoomRelationProperties& properties() const { return m_properties; }
    void setProperties(const UserToRoomRelationProperties& properties) { m_properties = properties; }

    friend bool operator==(const UserToRoomRelation& a, const UserToRoomRelation& b) = default;

private:
    bool m_isNull = true;
    qint64 m_userId = 0;
    qint64 m_roomId = 0;
    UserToRoomRelationProperties m_properties;
};
