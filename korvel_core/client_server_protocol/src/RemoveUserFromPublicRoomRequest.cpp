/*
 * Names a user and the public room to remove that user from, and converts the pair to and from an
 * argument list behind the request id.
 */
#include "RemoveUserFromPublicRoomRequest.h"

namespace client_server_protocol
{
RemoveUserFromPublicRoomRequest::RemoveUserFromPublicRoomRequest()
    : Request(NetworkMessageType::RemoveUserFromPublicRoomRequest)
{
}

// User comes before room; both are qint64, so a swap would compile and name the wrong ones.
RemoveUserFromPublicRoomRequest::RemoveUserFromPublicRoomRequest(int requestId, qint64 userId, qint64 roomId)
    : Request(NetworkMessageType::RemoveUserFromPublicRoomRequest, requestId)
    , m_userId(userId)
    , m_roomId(roomId)
{
}

RemoveUserFromPublicRoomRequest RemoveUserFromPublicRoomRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    qint64 userId = 0;
    qint64 roomId = 0;
    // All three elements are required. The list (4, 15, 80) gives request 4, user 15, room 80;
    // without the 80 it is logged and a default request returned.
    if (!args.read(0, &requestId) || !args.read(1, &userId) || !args.read(2, &roomId)) {
        logWrongArgs(NetworkMessageType::RemoveUserFromPublicRoomRequest, args);
        return RemoveUserFromPublicRoomRequest();
    }
    return RemoveUserFromPublicRoomRequest(requestId, userId, roomId);
}

ArgList RemoveUserFromPublicRoomRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_userId);
    args.append(m_roomId);
    return args;
}

QString RemoveUserFromPublicRoomRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_userId", m_userId);
    builder.add("m_roomId", m_roomId);
    return builder.toString();
}
}
