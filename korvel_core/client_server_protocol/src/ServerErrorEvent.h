#pragma once

// Server to one connection: a message from it could not be handled, with a human-readable reason
// ("You need to login first to perform this action: ...", "Unhandled case: 5"). Also the answer to
// a refused request whose type has no error response.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_ServerErrorEvent(F) \
    F(QString, explanation, {}, Plain)
KORVEL_EVENT_CLASS(ServerErrorEvent)
}
