/*
 * Moves the self-removal switch of a room to and from an argument list. Position 0 holds the
 * request id, 1 the room id and 2 the flag; fromArgs and toArgs must agree on this. For example,
 * (3, 15, false) reads as request 3, which turns the switch off in room 15.
 */
#include "SetCanUsersSelfRemoveFromRoomRequest.h"

namespace client_server_protocol
{
SetCanUsersSelfRemoveFromRoomRequest::SetCanUsersSelfRemoveFromRoomRequest()
    : Request(NetworkMessageType::SetCanUsersSelfRemoveFromRoomRequest)
{
}

SetCanUsersSelfRemoveFromRoomRequest::SetCanUsersSelfRemoveFromRoomRequest(int requestId, qint64 roomId, bool canUsersSelfRemoveFromRoom)
    : Request(NetworkMessageType::SetCanUsersSelfRemoveFromRoomRequest, requestId)
    , m_roomId(roomId)
    , m_canUsersSelfRemoveFromRoom(canUsersSelfRemoveFromRoom)
{
}

SetCanUsersSelfRemoveFromRoomRequest SetCanUsersSelfRemoveFromRoomRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    qint64 roomId = 0;
    bool canUsersSelfRemoveFromRoom = false;
    if (!args.read(0, &requestId) || !args.read(1, &roomId) || !args.read(2, &canUsersSelfRemoveFromRoom)) {
        logWrongArgs(NetworkMessageType::SetCanUsersSelfRemoveFromRoomRequest, args);
        return SetCanUsersSelfRemoveFromRoomRequest();
    }
    return SetCanUsersSelfRemoveFromRoomRequest(requestId, roomId, canUsersSelfRemoveFromRoom);
}

ArgList SetCanUsersSelfRemoveFromRoomRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_roomId);
    args.append(m_canUsersSelfRemoveFromRoom);
    return args;
}

// The request id is left out of the text, so a debug line made from it shows the room and the flag
// but cannot by itself be matched to an answer.
QString SetCanUsersSelfRemoveFromRoomRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_roomId", m_roomId);
    builder.add("m_canUsersSelfRemoveFromRoom", m_canUsersSelfRemoveFromRoom);
    return builder.toString();
}
}
