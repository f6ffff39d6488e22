/*
 * Converts a member's room flags and personal permissions to keyed bytes and back, with one key
 * enum for both directions. The permissions are nested as a byte array of their own, so their
 * inner layout is left to RoomPermissions.
 */
#include "UserToRoomRelationProperties.h"

#include <qtaux_core/prime/ToStringBuilder.h>
#include <qtaux_core/serialization/ArgMap.h>

namespace
{
// Stored memberships contain these numbers: swapping two would turn, say, a pinned room into an
// archived one. A new property takes an unused number.
enum RelationPropertyKey : qint16
{
    IsModerator = 1,
    IsArchived = 2,
    IsPinned = 3,
    IsNotificationsMuted = 4,
    PersonalRoomPermissions = 5,
};
}

QByteArray UserToRoomRelationProperties::toByteArray() const
{
    ArgMap map;
    map.insert(IsModerator, m_isModerator);
    map.insert(IsArchived, m_isArchived);
    map.insert(IsPinned, m_isPinned);
    map.insert(IsNotificationsMuted, m_isNotificationsMuted);
    map.insert(PersonalRoomPermissions, m_personalRoomPermissions.toByteArray());
    return map.toByteArray();
}

UserToRoomRelationProperties UserToRoomRelationProperties::fromByteArray(const QByteArray& bytes)
{
    UserToRoomRelationProperties p;
    ArgMap map;
    if (!ArgMap::fromByteArray(bytes, &map))
        return p;
    // The defaults repeat the member initializers, so a map holding only key 3 as true gives a
    // pinned room with the other flags off.
    p.m_isModerator = map.value(IsModerator, false);
    p.m_isArchived = map.value(IsArchived, false);
    p.m_isPinned = map.value(IsPinned, false);
    p.m_isNotificationsMuted = map.value(IsNotificationsMuted, false);
    // An absent key passes empty bytes on, so RoomPermissions decides what they mean.
    p.m_personalRoomPermissions = RoomPermissions::fromByteArray(map.value(PersonalRoomPermissions, QByteArray()));
    return p;
}

QString UserToRoomRelationProperties::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isModerator", m_isModerator);
    builder.add("m_isArchived", m_isArchived);
    builder.add("m_isPinned", m_isPinned);
    builder.add("m_isNotificationsMuted", m_isNotificationsMuted);
    builder.add("m_personalRoomPermissions.toString()", m_personalRoomPermissions.toString());
    return builder.toString();
}
