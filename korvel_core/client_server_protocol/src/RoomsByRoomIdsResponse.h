#pragma once

// The answer to a RoomsByRoomIdsRequest: the rooms asked for and their memberships, each set in its
// list form (impl/RoomSerializer.h, impl/NetworkMessageUtil.h), ascending. No error on the wire.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Response.h>

#include <persistent_data_entities/RoomSet.h>
#include <persistent_data_entities/UserToRoomRelationSet.h>

namespace client_server_protocol
{
class RoomsByRoomIdsResponse : public Response
{
public:
    RoomsByRoomIdsResponse();
    RoomsByRoomIdsResponse(int requestId, const RoomSet& rooms, const UserToRoomRelationSet& userToRoomRelations);
    // The error stays in memory, it is never written.
    RoomsByRoomIdsResponse(int requestId, const ResponseError& error);

    const RoomSet& rooms() const { return m_rooms; }
    const UserToRoomRelationSet& userToRoomRelations() const { return m_userToRoomRelations; }

    static RoomsByRoomIdsResponse fromArgs(const ArgList& args);
    ArgList toArgs() const override;
    QString toString() const override;

private:
    RoomSet m_rooms;
    UserToRoomRelationSet m_userToRoomRelations;
};

KORVEL_NETWORK_MESSAGE_CLASS(RoomsByRoomIdsResponse)
}
