/*
 * Turns a request to put one user into one public room into an argument list and back. The list is
 * request id, user id, room id. fromArgs yields either a fully read request or, after logging, a
 * default-constructed one, so callers don't get a half-filled object.
 */
#include "AddUserToPublicRoomRequest.h"

namespace client_server_protocol
{
AddUserToPublicRoomRequest::AddUserToPublicRoomRequest()
    : Request(NetworkMessageType::AddUserToPublicRoomRequest)
{
}

AddUserToPublicRoomRequest::AddUserToPublicRoomRequest(int requestId, qint64 userId, qint64 roomId)
    : Request(NetworkMessageType::AddUserToPublicRoomRequest, requestId)
    , m_userId(userId)
    , m_roomId(roomId)
{
}

AddUserToPublicRoomRequest AddUserToPublicRoomRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    qint64 userId = 0;
    qint64 roomId = 0;
    if (!args.read(0, &requestId) || !args.read(1, &userId) || !args.read(2, &roomId)) {
        logWrongArgs(NetworkMessageType::AddUserToPublicRoomRequest, args);
        return AddUserToPublicRoomRequest();
    }
    return AddUserToPublicRoomRequest(requestId, userId, roomId);
}

ArgList AddUserToPublicRoomRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    // Both ids are qint64, so swapping them here or in fromArgs would still compile and read
    // without error.
    args.append(m_userId);
    args.append(m_roomId);
    return args;
}

QString AddUserToPublicRoomRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_userId", m_userId);
    builder.add("m_roomId", m_roomId);
    return builder.toString();
}
}
