#pragma once

// The final presence status of each user asked about, as packed 9-byte records (user id, status
// byte). Its argument list carries no error: a parsed one holds NoError. The records never make a
// list wrong: a short tail is dropped, an unknown status reads as "Undefined", a repeated user
// keeps its later record. Shown as "{3:Available, 7:Away}".

#include <client_server_protocol/src/MessageFields.h>
#include <client_server_protocol/src/SessionFieldCodecs.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_PresenceStatusesResponse(F)                             \
    F(PresenceStatusesByUserId, presenceStatuses, {}, PresenceStatusRecords)
KORVEL_RESULT_RESPONSE_CLASS(PresenceStatusesResponse)
}
