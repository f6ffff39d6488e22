#pragma once

// Asks for the rooms with the given ids.

#include <client_server_protocol/src/MessageFields.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_RoomsByRoomIdsRequest(F) \
    F(FlatSet<qint64>, roomIds, {}, Ids)
KORVEL_REQUEST_CLASS(RoomsByRoomIdsRequest, const FlatSet<qint64>& ids() const { return m_roomIds; })
}
