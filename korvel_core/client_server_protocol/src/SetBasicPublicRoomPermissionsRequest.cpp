/*
 * Does for public rooms what SetBasicPrivateRoomPermissionsRequest does for private ones, with the
 * same argument layout under its own message type. A change to how the set is packed or checked
 * here most likely belongs in both classes.
 */
#include "SetBasicPublicRoomPermissionsRequest.h"

namespace client_server_protocol
{
SetBasicPublicRoomPermissionsRequest::SetBasicPublicRoomPermissionsRequest()
    : Request(NetworkMessageType::SetBasicPublicRoomPermissionsRequest)
{
}

SetBasicPublicRoomPermissionsRequest::SetBasicPublicRoomPermissionsRequest(int requestId, const RoomPermissions& basicPublicRoomPermissions)
    : Request(NetworkMessageType::SetBasicPublicRoomPermissionsRequest, requestId)
    , m_basicPublicRoomPermissions(basicPublicRoomPermissions)
{
}

// Readable arguments are not enough: the byte array must also parse as a RoomPermissions set. The
// null request stands for both failures, and the logged argument list is the same in both cases,
// so the log call does not tell which stage refused the message.
SetBasicPublicRoomPermissionsRequest SetBasicPublicRoomPermissionsRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    QByteArray basicPublicRoomPermissionsBytes;
    if (!args.read(0, &requestId) || !args.read(1, &basicPublicRoomPermissionsBytes)) {
        logWrongArgs(NetworkMessageType::SetBasicPublicRoomPermissionsRequest, args);
        return SetBasicPublicRoomPermissionsRequest();
    }
    RoomPermissions basicPublicRoomPermissions;
    if (!RoomPermissions::fromByteArray(basicPublicRoomPermissionsBytes, &basicPublicRoomPermissions)) {
        logWrongArgs(NetworkMessageType::SetBasicPublicRoomPermissionsRequest, args);
        return SetBasicPublicRoomPermissionsRequest();
    }
    return SetBasicPublicRoomPermissionsRequest(requestId, basicPublicRoomPermissions);
}

ArgList SetBasicPublicRoomPermissionsRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_basicPublicRoomPermissions.toByteArray());
    return args;
}

QString SetBasicPublicRoomPermissionsRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_basicPublicRoomPermissions.toString()", m_basicPublicRoomPermissions.toString());
    return builder.toString();
}
}
