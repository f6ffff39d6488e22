/*
 * Writes a room's settings into a keyed map and reads them back, so a value is found by its number
 * and not by its position. Writer and reader share one key enum, and the reader starts from a
 * default object.
 */
#include "RoomProperties.h"

#include <qtaux_core/prime/ToStringBuilder.h>
#include <qtaux_core/serialization/ArgMap.h>

namespace
{
// These numbers are part of the stored bytes, so changing one makes existing rooms lose that
// setting.
enum RoomPropertyKey : qint16
{
    SpecificRoomPermissions = 1,
    AutoAddNewUsersToThisRoom = 2,
    CanUserSelfAddToThisRoom = 3,
    CanUserSelfRemoveFromThisRoom = 4,
};
}

QByteArray RoomProperties::toByteArray() const
{
    ArgMap map;
    map.insert(SpecificRoomPermissions, m_specificRoomPermissions.toByteArray());
    map.insert(AutoAddNewUsersToThisRoom, m_autoAddNewUsersToThisRoom);
    map.insert(CanUserSelfAddToThisRoom, m_canUserSelfAddToThisRoom);
    map.insert(CanUserSelfRemoveFromThisRoom, m_canUserSelfRemoveFromThisRoom);
    return map.toByteArray();
}

RoomProperties RoomProperties::fromByteArray(const QByteArray& bytes)
{
    RoomProperties p;
    ArgMap map;
    if (!ArgMap::fromByteArray(bytes, &map))
        return p;
    p.m_specificRoomPermissions = RoomPermissions::fromByteArray(map.value(SpecificRoomPermissions, QByteArray()));
    p.m_autoAddNewUsersToThisRoom = map.value(AutoAddNewUsersToThisRoom, false);
    p.m_canUserSelfAddToThisRoom = map.value(CanUserSelfAddToThisRoom, false);
    // The fallback is true here, unlike the two switches above, and matches the field's
    // initialiser: a map holding only key 2 as true gives true, false, true.
    p.m_canUserSelfRemoveFromThisRoom = map.value(CanUserSelfRemoveFromThisRoom, true);
    return p;
}

QString RoomProperties::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_specificRoomPermissions.toString()", m_specificRoomPermissions.toString());
    builder.add("m_autoAddNewUsersToThisRoom", m_autoAddNewUsersToThisRoom);
    builder.add("m_canUserSelfAddToThisRoom", m_canUserSelfAddToThisRoom);
    builder.add("m_canUserSelfRemoveFromThisRoom", m_canUserSelfRemoveFromThisRoom);
    return builder.toString();
}
