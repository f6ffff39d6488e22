#pragma once

// Server to every connection with a session: the basic permissions of every private room, whole.
// Bytes that are no permission map make the event null, which holds all Inherited. The debug text
// has no null entry, so a null event still shows its permissions.

#include <client_server_protocol/src/NetworkMessage.h>
#include <client_server_protocol/src/NetworkMessageClass.h>
#include <persistent_data_entities/RoomPermissions.h>

namespace client_server_protocol
{
class BasicPrivateRoomPermissionsChangedEvent : public NetworkMessage
{
public:
    BasicPrivateRoomPermissionsChangedEvent();
    explicit BasicPrivateRoomPermissionsChangedEvent(const RoomPermissions& basicPrivateRoomPermissions);

    const RoomPermissions& basicPrivateRoomPermissions() const { return m_basicPrivateRoomPermissions; }

    static BasicPrivateRoomPermissionsChangedEvent fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    RoomPermissions m_basicPrivateRoomPermissions;
};

KORVEL_NETWORK_MESSAGE_CLASS(BasicPrivateRoomPermissionsChangedEvent)
}
