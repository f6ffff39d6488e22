#pragma once

// The presence status that the user chose at the requesting session. A number outside the table
// reads as "Undefined" and leaves the request valid, with the out-of-table mark: request
// processing refuses such a request rather than apply the fallback.

#include <client_server_protocol/src/ExtraFieldCodecs.h>

#include <persistent_data_entities/PresenceStatus.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_SetPresenceStatusRequest(F) \
    F(PresenceStatus, presenceStatus, PresenceStatus::Undefined, MarkedEnum<qint8>)
KORVEL_REQUEST_CLASS_WITH_BASE(SetPresenceStatusRequest, OutOfTableEnumerationMark)

#define KORVEL_FIELDS_SetPresenceStatusResponse(F)
KORVEL_RESPONSE_CLASS(SetPresenceStatusResponse)
}
