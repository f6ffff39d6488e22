#pragma once

// Server to every connection with a session: the basic permissions of every public room, whole.
// Bytes that are no permission map make the event null, which holds all Inherited. The debug text
// has no null entry, so a null event still shows its permissions.

#include <persistent_data_entities/RoomPermissions.h>
#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_BasicPublicRoomPermissionsChangedEvent(F)       \
    F(RoomPermissions, basicPublicRoomPermissions, {}, CheckedRecord)
KORVEL_EVENT_CLASS(BasicPublicRoomPermissionsChangedEvent)
}
