/*
 * Carries a room id and the new room name as the list [request id, room id, name], and back. The
 * name passes through unchecked here, so an empty one still makes a non-null request.
 */
#include "RenamePublicRoomRequest.h"

namespace client_server_protocol
{
RenamePublicRoomRequest::RenamePublicRoomRequest()
    : Request(NetworkMessageType::RenamePublicRoomRequest)
{
}

RenamePublicRoomRequest::RenamePublicRoomRequest(int requestId, qint64 roomId, const QString& roomName)
    : Request(NetworkMessageType::RenamePublicRoomRequest, requestId)
    , m_roomId(roomId)
    , m_roomName(roomName)
{
}

// [5, 42, "Lobby"] gives request 5 for room 42; [5, 42] fails at index 2 and gives the null
// request with id 0.
RenamePublicRoomRequest RenamePublicRoomRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    qint64 roomId = 0;
    QString roomName;
    if (!args.read(0, &requestId) || !args.read(1, &roomId) || !args.read(2, &roomName)) {
        logWrongArgs(NetworkMessageType::RenamePublicRoomRequest, args);
        return RenamePublicRoomRequest();
    }
    return RenamePublicRoomRequest(requestId, roomId, roomName);
}

ArgList RenamePublicRoomRequest::toArgs() const
{
    ArgList args;
    // The cast keeps the element type equal to the qint32 that fromArgs reads at index 0.
    args.append(qint32(requestId()));
    args.append(m_roomId);
    args.append(m_roomName);
    return args;
}

QString RenamePublicRoomRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_roomId", m_roomId);
    builder.add("m_roomName", m_roomName);
    return builder.toString();
}
}
