/*
 * Holds a room id and its pinned flag and maps them to and from an argument list whose order
 * fromArgs and toArgs share. The debug text leaves out the request id.
 */
#include "SetRoomPinnedRequest.h"

namespace client_server_protocol
{
SetRoomPinnedRequest::SetRoomPinnedRequest()
    : Request(NetworkMessageType::SetRoomPinnedRequest)
{
}

SetRoomPinnedRequest::SetRoomPinnedRequest(int requestId, qint64 roomId, bool isRoomPinned)
    : Request(NetworkMessageType::SetRoomPinnedRequest, requestId)
    , m_roomId(roomId)
    , m_isRoomPinned(isRoomPinned)
{
}

SetRoomPinnedRequest SetRoomPinnedRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    qint64 roomId = 0;
    bool isRoomPinned = false;
    // A missing flag and a bad flag differ: [7, 42] is valid and means not pinned, whereas a third
    // element that cannot be read as bool rejects the whole list. Relaxing the test to "3 or more"
    // would change the result for longer lists.
    if (!args.read(0, &requestId) || !args.read(1, &roomId) || (args.count() == 3 && !args.read(2, &isRoomPinned))) {
        logWrongArgs(NetworkMessageType::SetRoomPinnedRequest, args);
        return SetRoomPinnedRequest();
    }
    return SetRoomPinnedRequest(requestId, roomId, isRoomPinned);
}

ArgList SetRoomPinnedRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_roomId);
    args.append(m_isRoomPinned);
    return args;
}

QString SetRoomPinnedRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_roomId", m_roomId);
    builder.add("m_isRoomPinned", m_isRoomPinned);
    return builder.toString();
}
}
