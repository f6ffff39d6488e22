#pragma once

// Server to the user's connections: a session of the user ended, named by its id hash (any length
// is taken as it comes); the session id itself never travels.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_UserSessionDeletedEvent(F) \
    F(QByteArray, userSessionIdHash, {}, Hex)
KORVEL_EVENT_CLASS(UserSessionDeletedEvent)
}
