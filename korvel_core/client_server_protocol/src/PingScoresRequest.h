#pragma once

// A client asks for the ping scores of the sessions of the users who share a room with its user;
// answered by PingScoresResponse.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_PingScoresRequest(F)
KORVEL_REQUEST_CLASS(PingScoresRequest)
}
