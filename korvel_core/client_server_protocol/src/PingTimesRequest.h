#pragma once

// A client asks for the recent ping times of the sessions of the users who share a room with its
// user, at most m_maxPingTimesCount per session; answered by PingTimesResponse.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_PingTimesRequest(F)  \
    F(qint32, maxPingTimesCount, 0, Plain)
KORVEL_REQUEST_CLASS(PingTimesRequest)
}
