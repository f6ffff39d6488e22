/*
 * Packs a room id and an archived flag into an argument list and restores them. toArgs writes all
 * three elements every time, while fromArgs also accepts lists where the flag is not read.
 */
#include "SetRoomArchivedRequest.h"

namespace client_server_protocol
{
SetRoomArchivedRequest::SetRoomArchivedRequest()
    : Request(NetworkMessageType::SetRoomArchivedRequest)
{
}

SetRoomArchivedRequest::SetRoomArchivedRequest(int requestId, qint64 roomId, bool isRoomArchived)
    : Request(NetworkMessageType::SetRoomArchivedRequest, requestId)
    , m_roomId(roomId)
    , m_isRoomArchived(isRoomArchived)
{
}

SetRoomArchivedRequest SetRoomArchivedRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    qint64 roomId = 0;
    bool isRoomArchived = false;
    // The count test comes first so that the flag is read from three elements only. [7, 42, true]
    // gives true; [7, 42] and [7, 42, true, 1] both skip the read and leave false. Three elements
    // with an unreadable flag are rejected.
    if (!args.read(0, &requestId) || !args.read(1, &roomId) || (args.count() == 3 && !args.read(2, &isRoomArchived))) {
        logWrongArgs(NetworkMessageType::SetRoomArchivedRequest, args);
        return SetRoomArchivedRequest();
    }
    return SetRoomArchivedRequest(requestId, roomId, isRoomArchived);
}

ArgList SetRoomArchivedRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_roomId);
    args.append(m_isRoomArchived);
    return args;
}

QString SetRoomArchivedRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_roomId", m_roomId);
    builder.add("m_isRoomArchived", m_isRoomArchived);
    return builder.toString();
}
}
