#pragma once

// The answer to a RoomsByRoomIdsRequest: the rooms asked for and their memberships, each set in its
// list form (impl/RoomSerializer.h, impl/NetworkMessageUtil.h), ascending. No error on the wire.

#include <client_server_protocol/src/ExtraFieldCodecs.h>
#include <client_server_protocol/src/impl/NetworkMessageUtil.h>
#include <client_server_protocol/src/impl/RoomSerializer.h>

#include <persistent_data_entities/RoomSet.h>
#include <persistent_data_entities/UserToRoomRelationSet.h>

namespace client_server_protocol
{
#define KORVEL_FIELDS_RoomsByRoomIdsResponse(F)                                        \
    F(RoomSet, rooms, {}, ByText<Listed<client_server_protocol_impl::RoomSerializer>>) \
    F(UserToRoomRelationSet, userToRoomRelations, {}, ByText<Listed<client_server_protocol_impl::NetworkMessageUtil>>)
KORVEL_RESULT_RESPONSE_CLASS(RoomsByRoomIdsResponse)
}
