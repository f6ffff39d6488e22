/*
 * Packs the source room's id and the new room's name behind the request id, and unpacks them by
 * fixed index: 0, 1 and 2. toArgs appends in that same order, so moving a field in one means
 * moving it in the other. If an element cannot be read, the list is logged and the result is the
 * default-constructed request.
 */
#include "ClonePublicRoomRequest.h"

namespace client_server_protocol
{
ClonePublicRoomRequest::ClonePublicRoomRequest()
    : Request(NetworkMessageType::ClonePublicRoomRequest)
{
}

ClonePublicRoomRequest::ClonePublicRoomRequest(int requestId, qint64 roomIdToBeCloned, const QString& clonedRoomName)
    : Request(NetworkMessageType::ClonePublicRoomRequest, requestId)
    , m_roomIdToBeCloned(roomIdToBeCloned)
    , m_clonedRoomName(clonedRoomName)
{
}

ClonePublicRoomRequest ClonePublicRoomRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    qint64 roomIdToBeCloned = 0;
    QString clonedRoomName;
    // The chain stops at the first read that fails. Values already stored in the locals are then
    // dropped, so no half-filled request gets out.
    if (!args.read(0, &requestId) || !args.read(1, &roomIdToBeCloned) || !args.read(2, &clonedRoomName)) {
        logWrongArgs(NetworkMessageType::ClonePublicRoomRequest, args);
        return ClonePublicRoomRequest();
    }
    return ClonePublicRoomRequest(requestId, roomIdToBeCloned, clonedRoomName);
}

ArgList ClonePublicRoomRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_roomIdToBeCloned);
    args.append(m_clonedRoomName);
    return args;
}

QString ClonePublicRoomRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_roomIdToBeCloned", m_roomIdToBeCloned);
    builder.add("m_clonedRoomName", m_clonedRoomName);
    return builder.toString();
}
}
