/*
 * Sends a room's permissions as a byte array nested in the argument list, so parsing has two
 * stages: first the list elements, then the bytes. Either stage can fail, and both failures log
 * the list and return the default-constructed request. toArgs serializes the permissions with the
 * counterpart of the parser used in fromArgs.
 */
#include "SetSpecificRoomPermissionsRequest.h"

namespace client_server_protocol
{
SetSpecificRoomPermissionsRequest::SetSpecificRoomPermissionsRequest()
    : Request(NetworkMessageType::SetSpecificRoomPermissionsRequest)
{
}

SetSpecificRoomPermissionsRequest::SetSpecificRoomPermissionsRequest(int requestId, qint64 roomId, const RoomPermissions& specificRoomPermissions)
    : Request(NetworkMessageType::SetSpecificRoomPermissionsRequest, requestId)
    , m_roomId(roomId)
    , m_specificRoomPermissions(specificRoomPermissions)
{
}

SetSpecificRoomPermissionsRequest SetSpecificRoomPermissionsRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    qint64 roomId = 0;
    QByteArray specificRoomPermissionsBytes;
    if (!args.read(0, &requestId) || !args.read(1, &roomId) || !args.read(2, &specificRoomPermissionsBytes)) {
        logWrongArgs(NetworkMessageType::SetSpecificRoomPermissionsRequest, args);
        return SetSpecificRoomPermissionsRequest();
    }
    RoomPermissions specificRoomPermissions;
    // Reading position 2 proves only that it held a byte array. The content is judged here, and
    // the result must be checked before specificRoomPermissions is used, or a malformed record
    // would pass as a valid request.
    if (!RoomPermissions::fromByteArray(specificRoomPermissionsBytes, &specificRoomPermissions)) {
        logWrongArgs(NetworkMessageType::SetSpecificRoomPermissionsRequest, args);
        return SetSpecificRoomPermissionsRequest();
    }
    return SetSpecificRoomPermissionsRequest(requestId, roomId, specificRoomPermissions);
}

ArgList SetSpecificRoomPermissionsRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_roomId);
    args.append(m_specificRoomPermissions.toByteArray());
    return args;
}

QString SetSpecificRoomPermissionsRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_roomId", m_roomId);
    builder.add("m_specificRoomPermissions.toString()", m_specificRoomPermissions.toString());
    return builder.toString();
}
}
