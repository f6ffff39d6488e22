/*
 * Carries the personal RoomPermissions set of one user in one room. The list holds request id,
 * user id, room id and the bytes of the set; fromArgs checks the four reads first and the content
 * of the bytes after that, and either failure yields the null request.
 */
#include "SetPersonalRoomPermissionsRequest.h"

namespace client_server_protocol
{
SetPersonalRoomPermissionsRequest::SetPersonalRoomPermissionsRequest()
    : Request(NetworkMessageType::SetPersonalRoomPermissionsRequest)
{
}

SetPersonalRoomPermissionsRequest::SetPersonalRoomPermissionsRequest(int requestId, qint64 userId, qint64 roomId, const RoomPermissions& personalRoomPermissions)
    : Request(NetworkMessageType::SetPersonalRoomPermissionsRequest, requestId)
    , m_userId(userId)
    , m_roomId(roomId)
    , m_personalRoomPermissions(personalRoomPermissions)
{
}

SetPersonalRoomPermissionsRequest SetPersonalRoomPermissionsRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    qint64 userId = 0;
    qint64 roomId = 0;
    QByteArray personalRoomPermissionsBytes;
    // User and room id are both qint64, so swapping positions 1 and 2 on one side would still
    // parse and store the set for the wrong pair. With (5, 12, 30, bytes), 12 is the user and 30
    // the room.
    if (!args.read(0, &requestId)
        || !args.read(1, &userId)
        || !args.read(2, &roomId)
        || !args.read(3, &personalRoomPermissionsBytes)) {
        logWrongArgs(NetworkMessageType::SetPersonalRoomPermissionsRequest, args);
        return SetPersonalRoomPermissionsRequest();
    }
    RoomPermissions personalRoomPermissions;
    if (!RoomPermissions::fromByteArray(personalRoomPermissionsBytes, &personalRoomPermissions)) {
        logWrongArgs(NetworkMessageType::SetPersonalRoomPermissionsRequest, args);
        return SetPersonalRoomPermissionsRequest();
    }
    return SetPersonalRoomPermissionsRequest(requestId, userId, roomId, personalRoomPermissions);
}

ArgList SetPersonalRoomPermissionsRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_userId);
    args.append(m_roomId);
    args.append(m_personalRoomPermissions.toByteArray());
    return args;
}

QString SetPersonalRoomPermissionsRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_roomId", m_roomId);
    builder.add("m_userId", m_userId);
    builder.add("m_personalRoomPermissions.toString()", m_personalRoomPermissions.toString());
    return builder.toString();
}
}
