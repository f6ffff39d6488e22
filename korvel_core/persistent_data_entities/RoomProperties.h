#pragma once

// What an administrator sets per room: the room's specific permissions and three membership
// switches. Stored and sent as one byte array (the PROPERTIES column of a room). A plain value.
//
// Byte form: an ArgMap with the keys 1 (ByteArray, the permissions' byte form), 2 to 4 (Bool, the
// switches in field order), every key written. Absent or mistyped keys take the defaults; bytes
// that are no ArgMap give the default properties.

#include <persistent_data_entities/RoomPermissions.h>

class RoomProperties
{
public:
    RoomProperties() = default;

    const RoomPermissions& specificRoomPermissions() const { return m_specificRoomPermissions; }
    void setSpecificRoomPermissions(const RoomPermissions& permissions) { m_specificRoomPermissions = permissions; }
    bool autoAddNewUsersToThisRoom() const { return m_autoAddNewUsersToThisRoom; }
    void setAutoAddNewUsersToThisRoom(bool on) { m_autoAddNewUsersToThisRoom = on; }
    bool canUserSelfAddToThisRoom() const { return m_canUserSelfAddToThisRoom; }
    void setCanUserSelfAddToThisRoom(bool on) { m_canUserSelfAddToThisRoom = on; }
    bool canUserSelfRemoveFromThisRoom() const { return m_canUserSelfRemoveFromThisRoom; }
    void setCanUserSelfRemoveFromThisRoom(bool on) { m_canUserSelfRemoveFromThisRoom = on; }

    QByteArray toByteArray() const;
    static RoomProperties fromByteArray(const QByteArray& bytes);

    QString toString() const;

    friend bool operator==(const RoomProperties& a, const RoomProperties& b) = default;

private:
    RoomPermissions m_specificRoomPermissions;
    bool m_autoAddNewUsersToThisRoom = false;
    bool m_canUserSelfAddToThisRoom = false;
    bool m_canUserSelfRemoveFromThisRoom = true;
};
