#pragma once

// Ends the user session with that id hash (the hash UserSessionInfo shows, never the id itself).
// Request processing ends only a session of the requester's own user, or any for an administrator.
// A wrong list logs the reader's own error text.

#include <client_server_protocol/src/ExtraFieldCodecs.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_DeleteUserSessionRequest(F) \
    F(QByteArray, userSessionIdHash, {}, Labelled<"userSessionIdHash">::Of<Hex>)
KORVEL_REQUEST_CLASS(DeleteUserSessionRequest)

#define KORVEL_FIELDS_DeleteUserSessionResponse(F)
KORVEL_RESPONSE_CLASS(DeleteUserSessionResponse)
}
