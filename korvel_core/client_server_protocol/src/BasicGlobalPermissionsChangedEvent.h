#pragma once

// Server to every connection with a session: the server-wide basic permissions of every user,
// whole. Bytes that are no permission map make the event null, which holds all Inherited. The
// debug text has no null entry, so a null event still shows its permissions.

#include <persistent_data_entities/GlobalPermissions.h>
#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_BasicGlobalPermissionsChangedEvent(F)         \
    F(GlobalPermissions, basicGlobalPermissions, {}, CheckedRecord)
KORVEL_EVENT_CLASS(BasicGlobalPermissionsChangedEvent)
}
