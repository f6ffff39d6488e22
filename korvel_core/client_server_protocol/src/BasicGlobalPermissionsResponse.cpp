/*
 * Converts the answer between a value object and a two-element argument list, with the request id
 * at index 0 and the serialized permissions at index 1. fromArgs finds the elements by position,
 * so toArgs has to append them in that order. A list that does not read is logged and gives the
 * default-constructed response.
 */
#include "BasicGlobalPermissionsResponse.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
BasicGlobalPermissionsResponse::BasicGlobalPermissionsResponse()
    : Response(NetworkMessageType::BasicGlobalPermissionsResponse)
{
}

BasicGlobalPermissionsResponse::BasicGlobalPermissionsResponse(int requestId, const GlobalPermissions& basicGlobalPermissions)
    : Response(NetworkMessageType::BasicGlobalPermissionsResponse, requestId, ResponseError())
    , m_basicGlobalPermissions(basicGlobalPermissions)
{
}

// The permissions stay default-constructed here, and toArgs would still write them.
BasicGlobalPermissionsResponse::BasicGlobalPermissionsResponse(int requestId, const ResponseError& error)
    : Response(NetworkMessageType::BasicGlobalPermissionsResponse, requestId, error)
{
}

BasicGlobalPermissionsResponse BasicGlobalPermissionsResponse::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    QByteArray bytes;
    GlobalPermissions basicGlobalPermissions;
    // The chain stops at the first failure, so the bytes are parsed only once both reads have
    // succeeded; a request id already read is dropped with the rest.
    if (!args.read(0, &requestId) || !args.read(1, &bytes) || !GlobalPermissions::fromByteArray(bytes, &basicGlobalPermissions)) {
        logWrongArgs(NetworkMessageType::BasicGlobalPermissionsResponse, args);
        return BasicGlobalPermissionsResponse();
    }
    return BasicGlobalPermissionsResponse(requestId, basicGlobalPermissions);
}

ArgList BasicGlobalPermissionsResponse::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_basicGlobalPermissions.toByteArray());
    return args;
}

QString BasicGlobalPermissionsResponse::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME, Response::toString());
    builder.add("m_basicGlobalPermissions.toString()", m_basicGlobalPermissions.toString());
    return builder.toString();
}
}
