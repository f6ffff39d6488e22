/*
 * Converts the request between its object form and a positional argument list, and renders it as
 * debug text. The order request id, room id, flag ties toArgs and fromArgs together, so a change
 * in one needs the same change in the other.
 */
#include "SetAutoAddNewUsersToRoomRequest.h"

namespace client_server_protocol
{
SetAutoAddNewUsersToRoomRequest::SetAutoAddNewUsersToRoomRequest()
    : Request(NetworkMessageType::SetAutoAddNewUsersToRoomRequest)
{
}

SetAutoAddNewUsersToRoomRequest::SetAutoAddNewUsersToRoomRequest(int requestId, qint64 roomId, bool autoAddNewUsersToRoom)
    : Request(NetworkMessageType::SetAutoAddNewUsersToRoomRequest, requestId)
    , m_roomId(roomId)
    , m_autoAddNewUsersToRoom(autoAddNewUsersToRoom)
{
}

// Arguments (7, 42, true) give request id 7, room 42 and the flag on. If one of the reads fails,
// the list is logged and the null request returned, so a caller must look at isNull() before using
// the room id.
SetAutoAddNewUsersToRoomRequest SetAutoAddNewUsersToRoomRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    qint64 roomId = 0;
    bool autoAddNewUsersToRoom = false;
    if (!args.read(0, &requestId) || !args.read(1, &roomId) || !args.read(2, &autoAddNewUsersToRoom)) {
        logWrongArgs(NetworkMessageType::SetAutoAddNewUsersToRoomRequest, args);
        return SetAutoAddNewUsersToRoomRequest();
    }
    return SetAutoAddNewUsersToRoomRequest(requestId, roomId, autoAddNewUsersToRoom);
}

ArgList SetAutoAddNewUsersToRoomRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_roomId);
    args.append(m_autoAddNewUsersToRoom);
    return args;
}

QString SetAutoAddNewUsersToRoomRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_roomId", m_roomId);
    builder.add("m_autoAddNewUsersToRoom", m_autoAddNewUsersToRoom);
    return builder.toString();
}
}
