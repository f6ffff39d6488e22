/*
 * Carries the RoomPermissions set for private rooms as a byte array at position 1, after the
 * request id. fromArgs unpacks the list first and the set second, and toArgs writes the same two
 * positions. No room id travels with it, since the set is not bound to a single room.
 */
#include "SetBasicPrivateRoomPermissionsRequest.h"

namespace client_server_protocol
{
SetBasicPrivateRoomPermissionsRequest::SetBasicPrivateRoomPermissionsRequest()
    : Request(NetworkMessageType::SetBasicPrivateRoomPermissionsRequest)
{
}

// The message type is what marks the set as the one for private rooms: the request for public
// rooms has the same argument types in the same order, so a wrong constant here would not show up
// as a parse error.
SetBasicPrivateRoomPermissionsRequest::SetBasicPrivateRoomPermissionsRequest(int requestId, const RoomPermissions& basicPrivateRoomPermissions)
    : Request(NetworkMessageType::SetBasicPrivateRoomPermissionsRequest, requestId)
    , m_basicPrivateRoomPermissions(basicPrivateRoomPermissions)
{
}

SetBasicPrivateRoomPermissionsRequest SetBasicPrivateRoomPermissionsRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    QByteArray basicPrivateRoomPermissionsBytes;
    if (!args.read(0, &requestId) || !args.read(1, &basicPrivateRoomPermissionsBytes)) {
        logWrongArgs(NetworkMessageType::SetBasicPrivateRoomPermissionsRequest, args);
        return SetBasicPrivateRoomPermissionsRequest();
    }
    RoomPermissions basicPrivateRoomPermissions;
    if (!RoomPermissions::fromByteArray(basicPrivateRoomPermissionsBytes, &basicPrivateRoomPermissions)) {
        logWrongArgs(NetworkMessageType::SetBasicPrivateRoomPermissionsRequest, args);
        return SetBasicPrivateRoomPermissionsRequest();
    }
    return SetBasicPrivateRoomPermissionsRequest(requestId, basicPrivateRoomPermissions);
}

ArgList SetBasicPrivateRoomPermissionsRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_basicPrivateRoomPermissions.toByteArray());
    return args;
}

QString SetBasicPrivateRoomPermissionsRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_basicPrivateRoomPermissions.toString()", m_basicPrivateRoomPermissions.toString());
    return builder.toString();
}
}
