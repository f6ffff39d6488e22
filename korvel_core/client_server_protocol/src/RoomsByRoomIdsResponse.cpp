/*
 * Carries rooms and the user relations to them as the list [request id, room bytes, relation
 * bytes]. Each set is packed by its own serializer into one byte array, so reading has two levels:
 * first the three elements, then the contents of both arrays. A failure on either level gives the
 * null response, never rooms without their relations.
 */
#include "RoomsByRoomIdsResponse.h"

#include <client_server_protocol/src/MessagePattern.h>
#include <client_server_protocol/src/impl/NetworkMessageUtil.h>
#include <client_server_protocol/src/impl/RoomSerializer.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
RoomsByRoomIdsResponse::RoomsByRoomIdsResponse()
    : Response(NetworkMessageType::RoomsByRoomIdsResponse)
{
}

RoomsByRoomIdsResponse::RoomsByRoomIdsResponse(int requestId, const RoomSet& rooms,
                                               const UserToRoomRelationSet& userToRoomRelations)
    : Response(NetworkMessageType::RoomsByRoomIdsResponse, requestId, ResponseError())
    , m_rooms(rooms)
    , m_userToRoomRelations(userToRoomRelations)
{
}

// Both sets stay empty and toArgs does not write the error, so on the wire this form looks like a
// success with no rooms.
RoomsByRoomIdsResponse::RoomsByRoomIdsResponse(int requestId, const ResponseError& error)
    : Response(NetworkMessageType::RoomsByRoomIdsResponse, requestId, error)
{
}

RoomsByRoomIdsResponse RoomsByRoomIdsResponse::fromArgs(const ArgList& args)
{
    using client_server_protocol_impl::NetworkMessageUtil;
    using client_server_protocol_impl::RoomSerializer;
    qint32 requestId = 0;
    QByteArray roomsBytes;
    QByteArray relationsBytes;
    RoomSet rooms;
    QList<UserToRoomRelation> relations;
    // The order matters: || stops at the first failure, so a serializer runs only once its bytes
    // have been read.
    if (!args.read(0, &requestId) || !args.read(1, &roomsBytes) || !args.read(2, &relationsBytes)
        || !RoomSerializer::fromByteArray(roomsBytes, &rooms)
        || !NetworkMessageUtil::fromByteArray(relationsBytes, &relations)) {
        logWrongArgs(NetworkMessageType::RoomsByRoomIdsResponse, args);
        return RoomsByRoomIdsResponse();
    }
    // The relations arrive as a plain list and become a set here; toArgs goes the other way
    // through list().
    return RoomsByRoomIdsResponse(requestId, rooms, UserToRoomRelationSet(relations));
}

ArgList RoomsByRoomIdsResponse::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(client_server_protocol_impl::RoomSerializer::toByteArray(m_rooms));
    args.append(client_server_protocol_impl::NetworkMessageUtil::toByteArray(m_userToRoomRelations.list()));
    return args;
}

QString RoomsByRoomIdsResponse::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME, Response::toString());
    builder.add("m_rooms.toString()", m_rooms.toString());
    builder.add("m_userToRoomRelations.toString()", m_userToRoomRelations.toString());
    return builder.toString();
}
}
