/*
 * Moves a request that gives or takes a room's moderator role between object form and a positional
 * argument list. toArgs writes request id, room id, user id and flag at positions 0 to 3 and
 * fromArgs reads the same positions, so the two must change together. If any read fails, the list
 * is logged and the caller gets the default-constructed request instead of a partly filled one.
 */
#include "SetPublicRoomModeratorRequest.h"

namespace client_server_protocol
{
SetPublicRoomModeratorRequest::SetPublicRoomModeratorRequest()
    : Request(NetworkMessageType::SetPublicRoomModeratorRequest)
{
}

SetPublicRoomModeratorRequest::SetPublicRoomModeratorRequest(int requestId, qint64 roomId, qint64 targetUserId, bool isModerator)
    : Request(NetworkMessageType::SetPublicRoomModeratorRequest, requestId)
    , m_roomId(roomId)
    , m_targetUserId(targetUserId)
    , m_isModerator(isModerator)
{
}

SetPublicRoomModeratorRequest SetPublicRoomModeratorRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    qint64 roomId = 0;
    qint64 targetUserId = 0;
    bool isModerator = false;
    // The flag has no fallback here: if its read fails the whole request is rejected, so false
    // always comes from the sender.
    if (!args.read(0, &requestId)
        || !args.read(1, &roomId)
        || !args.read(2, &targetUserId)
        || !args.read(3, &isModerator)) {
        logWrongArgs(NetworkMessageType::SetPublicRoomModeratorRequest, args);
        return SetPublicRoomModeratorRequest();
    }
    return SetPublicRoomModeratorRequest(requestId, roomId, targetUserId, isModerator);
}

ArgList SetPublicRoomModeratorRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_roomId);
    args.append(m_targetUserId);
    args.append(m_isModerator);
    return args;
}

QString SetPublicRoomModeratorRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("requestId()", requestId());
    builder.add("m_roomId", m_roomId);
    builder.add("m_targetUserId", m_targetUserId);
    builder.add("m_isModerator", m_isModerator);
    return builder.toString();
}
}
