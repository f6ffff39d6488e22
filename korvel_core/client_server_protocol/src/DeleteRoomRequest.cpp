/*
 * Carries a room deletion request as two list elements, the request id at index 0 and the room id
 * at index 1.
 */
#include "DeleteRoomRequest.h"

namespace client_server_protocol
{
DeleteRoomRequest::DeleteRoomRequest()
    : Request(NetworkMessageType::DeleteRoomRequest)
{
}

DeleteRoomRequest::DeleteRoomRequest(int requestId, qint64 roomId)
    : Request(NetworkMessageType::DeleteRoomRequest, requestId)
    , m_roomId(roomId)
{
}

DeleteRoomRequest DeleteRoomRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    qint64 roomId = 0;
    // Both reads must succeed: if only the room id is wrong, the request id already read is
    // dropped too and the default-constructed request is returned.
    if (!args.read(0, &requestId) || !args.read(1, &roomId)) {
        logWrongArgs(NetworkMessageType::DeleteRoomRequest, args);
        return DeleteRoomRequest();
    }
    return DeleteRoomRequest(requestId, roomId);
}

ArgList DeleteRoomRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_roomId);
    return args;
}

QString DeleteRoomRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_roomId", m_roomId);
    return builder.toString();
}
}
