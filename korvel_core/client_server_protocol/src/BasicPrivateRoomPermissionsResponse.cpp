/*
 * Moves a set of room permissions, with the id of the request it answers, to and from an argument
 * list. Element 0 is the id and element 1 the permission bytes. Nothing but matching code ties the
 * reader to the writer, so a change of layout in fromArgs needs the same change in toArgs.
 */
#include "BasicPrivateRoomPermissionsResponse.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
BasicPrivateRoomPermissionsResponse::BasicPrivateRoomPermissionsResponse()
    : Response(NetworkMessageType::BasicPrivateRoomPermissionsResponse)
{
}

BasicPrivateRoomPermissionsResponse::BasicPrivateRoomPermissionsResponse(int requestId, const RoomPermissions& basicPrivateRoomPermissions)
    : Response(NetworkMessageType::BasicPrivateRoomPermissionsResponse, requestId, ResponseError())
    , m_basicPrivateRoomPermissions(basicPrivateRoomPermissions)
{
}

// The error goes to the base; the permissions member keeps its default value.
BasicPrivateRoomPermissionsResponse::BasicPrivateRoomPermissionsResponse(int requestId, const ResponseError& error)
    : Response(NetworkMessageType::BasicPrivateRoomPermissionsResponse, requestId, error)
{
}

BasicPrivateRoomPermissionsResponse BasicPrivateRoomPermissionsResponse::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    QByteArray bytes;
    RoomPermissions basicPrivateRoomPermissions;
    if (!args.read(0, &requestId) || !args.read(1, &bytes) || !RoomPermissions::fromByteArray(bytes, &basicPrivateRoomPermissions)) {
        logWrongArgs(NetworkMessageType::BasicPrivateRoomPermissionsResponse, args);
        return BasicPrivateRoomPermissionsResponse();
    }
    return BasicPrivateRoomPermissionsResponse(requestId, basicPrivateRoomPermissions);
}

ArgList BasicPrivateRoomPermissionsResponse::toArgs() const
{
    ArgList args;
    // The cast fixes the element as 32-bit, the type fromArgs reads into.
    args.append(qint32(requestId()));
    args.append(m_basicPrivateRoomPermissions.toByteArray());
    return args;
}

QString BasicPrivateRoomPermissionsResponse::toString() const
{
    // Starts from the base's text, so the permissions are added to what Response prints.
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME, Response::toString());
    builder.add("m_basicPrivateRoomPermissions.toString()", m_basicPrivateRoomPermissions.toString());
    return builder.toString();
}
}
