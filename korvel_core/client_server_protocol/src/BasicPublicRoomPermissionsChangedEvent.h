#pragma once

// Server to every connection with a session: the basic permissions of every public room, whole.
// Bytes that are no permission map make the event null, which holds all Inherited. The debug text
// has no null entry, so a null event still shows its permissions.

#include <client_server_protocol/src/NetworkMessage.h>
#include <client_server_protocol/src/NetworkMessageClass.h>
#include <persistent_data_entities/RoomPermissions.h>

namespace client_server_protocol
{
class BasicPublicRoomPermissionsChangedEvent : public NetworkMessage
{
public:
    BasicPublicRoomPermissionsChangedEvent();
    explicit BasicPublicRoomPermissionsChangedEvent(const RoomPermissions& basicPublicRoomPermissions);

    const RoomPermissions& basicPublicRoomPermissions() const { return m_basicPublicRoomPermissions; }

    static BasicPublicRoomPermissionsChangedEvent fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    RoomPermissions m_basicPublicRoomPermissions;
};

KORVEL_NETWORK_MESSAGE_CLASS(BasicPublicRoomPermissionsChangedEvent)
}
