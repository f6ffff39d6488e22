#pragma once

// Asks for the requesting user's users-to-rooms chart, sending the checksum of the chart the client
// holds: when it matches the current one the answer carries the null chart. An empty checksum never
// matches. The debug text shows the checksum in lowercase hexadecimal.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_UsersToRoomsChartRequest(F) \
    F(QByteArray, slaveChartChecksum, {}, Hex)
KORVEL_REQUEST_CLASS(UsersToRoomsChartRequest)
}
