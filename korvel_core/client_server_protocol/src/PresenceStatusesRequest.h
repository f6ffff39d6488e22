#pragma once

// A client asks for the presence of users: the given ones, or, with no ids, every user it may see.
// The id list is read only when anything follows the request id.

#include <client_server_protocol/src/MessageFields.h>
#include <client_server_protocol/src/SessionFieldCodecs.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_PresenceStatusesRequest(F) \
    F(FlatSet<qint64>, userIds, {}, OptionalIds)
KORVEL_REQUEST_CLASS(PresenceStatusesRequest)
}
