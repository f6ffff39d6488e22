/*
 * Pairs room permissions with a request id and translates the pair to and from two list elements.
 * fromArgs yields either a fully read response or the default-constructed one, not a half-filled
 * one, because it collects the values in locals and constructs the result last.
 */
#include "BasicPublicRoomPermissionsResponse.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
BasicPublicRoomPermissionsResponse::BasicPublicRoomPermissionsResponse()
    : Response(NetworkMessageType::BasicPublicRoomPermissionsResponse)
{
}

// Success is expressed by a default-constructed ResponseError; the constructor below takes the
// caller's error instead.
BasicPublicRoomPermissionsResponse::BasicPublicRoomPermissionsResponse(int requestId, const RoomPermissions& basicPublicRoomPermissions)
    : Response(NetworkMessageType::BasicPublicRoomPermissionsResponse, requestId, ResponseError())
    , m_basicPublicRoomPermissions(basicPublicRoomPermissions)
{
}

BasicPublicRoomPermissionsResponse::BasicPublicRoomPermissionsResponse(int requestId, const ResponseError& error)
    : Response(NetworkMessageType::BasicPublicRoomPermissionsResponse, requestId, error)
{
}

BasicPublicRoomPermissionsResponse BasicPublicRoomPermissionsResponse::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    QByteArray bytes;
    RoomPermissions basicPublicRoomPermissions;
    // The order of the three steps matters: the second read fills bytes, which the third step
    // parses.
    if (!args.read(0, &requestId) || !args.read(1, &bytes) || !RoomPermissions::fromByteArray(bytes, &basicPublicRoomPermissions)) {
        logWrongArgs(NetworkMessageType::BasicPublicRoomPermissionsResponse, args);
        return BasicPublicRoomPermissionsResponse();
    }
    return BasicPublicRoomPermissionsResponse(requestId, basicPublicRoomPermissions);
}

ArgList BasicPublicRoomPermissionsResponse::toArgs() const
{
    ArgList args;
    // Has to stay the first element, since fromArgs takes the id from index 0 and the permissions
    // from index 1.
    args.append(qint32(requestId()));
    args.append(m_basicPublicRoomPermissions.toByteArray());
    return args;
}

QString BasicPublicRoomPermissionsResponse::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME, Response::toString());
    builder.add("m_basicPublicRoomPermissions.toString()", m_basicPublicRoomPermissions.toString());
    return builder.toString();
}
}
