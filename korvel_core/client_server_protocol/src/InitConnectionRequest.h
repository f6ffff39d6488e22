#pragma once

// Attaches the sending connection to an existing user session by the session id that its login
// handed out, so that a client may use several connections, or reconnect, without logging in
// again. The id is a secret of the session: the debug text shows its length only.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_InitConnectionRequest(F)    \
    F(QByteArray, userSessionId, {}, SizeAsValue)
KORVEL_REQUEST_CLASS(InitConnectionRequest)
}
