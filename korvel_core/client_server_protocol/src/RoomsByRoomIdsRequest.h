#pragma once

// Asks for the rooms with the given ids.

#include <client_server_protocol/src/IdSetRequest.h>

namespace client_server_protocol
{
class RoomsByRoomIdsRequest : public IdSetRequest<RoomsByRoomIdsRequest, NetworkMessageType::RoomsByRoomIdsRequest, "m_roomIds">
{
public:
    using IdSetRequest::IdSetRequest;
};

KORVEL_NETWORK_MESSAGE_CLASS(RoomsByRoomIdsRequest)
}
