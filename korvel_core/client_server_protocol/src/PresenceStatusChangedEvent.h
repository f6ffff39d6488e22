#pragma once

// Server to clients: a user's final presence status changed; the map holds that user with the new
// status. Records read as in PresenceStatusesResponse:
// "PresenceStatusChangedEvent[m_presenceStatuses={3:Available}]", "PresenceStatusChangedEvent[Null]".

#include <client_server_protocol/src/MessageFields.h>
#include <client_server_protocol/src/SessionFieldCodecs.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_PresenceStatusChangedEvent(F)                           \
    F(PresenceStatusesByUserId, presenceStatuses, {}, PresenceStatusRecords)
KORVEL_EVENT_CLASS(PresenceStatusChangedEvent)
}
