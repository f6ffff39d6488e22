/*
 * Packs a room id and a switch for that room behind the request id, and reads them back by
 * position. The reader demands the flag as a third argument, so a list holding just the two ids
 * gives the null request, not one with the switch off.
 */
#include "SetCanUsersSelfAddToRoomRequest.h"

namespace client_server_protocol
{
SetCanUsersSelfAddToRoomRequest::SetCanUsersSelfAddToRoomRequest()
    : Request(NetworkMessageType::SetCanUsersSelfAddToRoomRequest)
{
}

SetCanUsersSelfAddToRoomRequest::SetCanUsersSelfAddToRoomRequest(int requestId, qint64 roomId, bool canUsersSelfAddToRoom)
    : Request(NetworkMessageType::SetCanUsersSelfAddToRoomRequest, requestId)
    , m_roomId(roomId)
    , m_canUsersSelfAddToRoom(canUsersSelfAddToRoom)
{
}

// The locals start at 0 and false only to be defined before the reads; the chain of reads stops at
// the first failure, and then none of them is used.
SetCanUsersSelfAddToRoomRequest SetCanUsersSelfAddToRoomRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    qint64 roomId = 0;
    bool canUsersSelfAddToRoom = false;
    if (!args.read(0, &requestId) || !args.read(1, &roomId) || !args.read(2, &canUsersSelfAddToRoom)) {
        logWrongArgs(NetworkMessageType::SetCanUsersSelfAddToRoomRequest, args);
        return SetCanUsersSelfAddToRoomRequest();
    }
    return SetCanUsersSelfAddToRoomRequest(requestId, roomId, canUsersSelfAddToRoom);
}

ArgList SetCanUsersSelfAddToRoomRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_roomId);
    args.append(m_canUsersSelfAddToRoom);
    return args;
}

QString SetCanUsersSelfAddToRoomRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_roomId", m_roomId);
    builder.add("m_canUsersSelfAddToRoom", m_canUsersSelfAddToRoom);
    return builder.toString();
}
}
