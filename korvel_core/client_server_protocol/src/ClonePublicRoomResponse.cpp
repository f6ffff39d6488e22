/*
 * Carries the outcome of a clone as three elements: request id, error bytes, new room's id.
 * Success and failure share this layout, so toArgs writes an error element even for NoError and an
 * id element even when it is -1. fromArgs needs all three and otherwise logs the list and returns
 * the default-constructed response.
 */
#include "ClonePublicRoomResponse.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
ClonePublicRoomResponse::ClonePublicRoomResponse()
    : Response(NetworkMessageType::ClonePublicRoomResponse)
{
}

ClonePublicRoomResponse::ClonePublicRoomResponse(int requestId, const ResponseError& error)
    : Response(NetworkMessageType::ClonePublicRoomResponse, requestId, error)
{
}

ClonePublicRoomResponse::ClonePublicRoomResponse(int requestId, qint64 createdRoomId)
    : Response(NetworkMessageType::ClonePublicRoomResponse, requestId, ResponseError())
    , m_createdRoomId(createdRoomId)
{
}

ClonePublicRoomResponse ClonePublicRoomResponse::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    QByteArray errorBytes;
    qint64 createdRoomId = -1;
    if (!args.read(0, &requestId) || !args.read(1, &errorBytes) || !args.read(2, &createdRoomId)) {
        logWrongArgs(NetworkMessageType::ClonePublicRoomResponse, args);
        return ClonePublicRoomResponse();
    }
    // No constructor takes both an error and an id, so the error form is built first and the id
    // set afterwards. This keeps the received id whatever the error says.
    ClonePublicRoomResponse response(requestId, ResponseError::fromByteArray(errorBytes));
    response.m_createdRoomId = createdRoomId;
    return response;
}

ArgList ClonePublicRoomResponse::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(error().toByteArray());
    args.append(m_createdRoomId);
    return args;
}

QString ClonePublicRoomResponse::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME, Response::toString());
    builder.add("m_createdRoomId", m_createdRoomId);
    return builder.toString();
}
}
