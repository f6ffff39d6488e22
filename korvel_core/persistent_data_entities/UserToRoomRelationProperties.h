#pragma once

// A member's flags in one room and the permissions given or denied to that user in that room
// alone. Stored and sent as one byte array (the PROPERTIES column of a membership). A plain value.
//
// Byte form: an ArgMap with the keys 1 to 4 (Bool, the flags in field order) and 5 (ByteArray, the
// permissions' byte form), every key written. Absent or mistyped keys take the defaults; bytes
// that are no ArgMap give the default properties.

#include <persistent_data_entities/RoomPermissions.h>

class UserToRoomRelationProperties
{
public:
    UserToRoomRelationProperties() = default;

    bool isModerator() const { return m_isModerator; }
    void setIsModerator(bool on) { m_isModerator = on; }
    bool isArchived() const { return m_isArchived; }
    void setIsArchived(bool on) { m_isArchived = on; }
    bool isPinned() const { return m_isPinned; }
    void setIsPinned(bool on) { m_isPinned = on; }
    bool isNotificationsMuted() const { return m_isNotificationsMuted; }
    void setIsNotificationsMuted(bool on) { m_isNotificationsMuted = on; }
    const RoomPermissions& personalRoomPermissions() const { return m_personalRoomPermissions; }
    void setPersonalRoomPermissions(const RoomPermissions& permissions) { m_personalRoomPermissions = permissions; }

    QByteArray toByteArray() const;
    static UserToRoomRelationProperties fromByteArray(const QByteArray& bytes);

    QString toString() const;

    friend bool operator==(const UserToRoomRelationProperties& a, const UserToRoomRelationProperties& b) = default;

private:
    bool m_isModerator = false;
    bool m_isArchived = false;
    bool m_isPinned = false;
    bool m_isNotificationsMuted = false;
    RoomPermissions m_personalRoomPermissions;
};
