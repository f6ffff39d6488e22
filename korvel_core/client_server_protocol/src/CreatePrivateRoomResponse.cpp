/*
 * Carries the answer to a private room request as request id, error bytes and room id. Writing and
 * reading are not symmetric: toArgs puts out all three elements, while fromArgs insists on the
 * first two only.
 */
#include "CreatePrivateRoomResponse.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
CreatePrivateRoomResponse::CreatePrivateRoomResponse()
    : Response(NetworkMessageType::CreatePrivateRoomResponse)
{
}

// Leaves m_createdRoomId at its default of -1, which stands for no room.
CreatePrivateRoomResponse::CreatePrivateRoomResponse(int requestId, const ResponseError& error)
    : Response(NetworkMessageType::CreatePrivateRoomResponse, requestId, error)
{
}

CreatePrivateRoomResponse::CreatePrivateRoomResponse(int requestId, qint64 createdRoomId)
    : Response(NetworkMessageType::CreatePrivateRoomResponse, requestId, ResponseError())
    , m_createdRoomId(createdRoomId)
{
}

CreatePrivateRoomResponse CreatePrivateRoomResponse::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    QByteArray errorBytes;
    qint64 createdRoomId = -1;
    if (!args.read(0, &requestId) || !args.read(1, &errorBytes)) {
        logWrongArgs(NetworkMessageType::CreatePrivateRoomResponse, args);
        return CreatePrivateRoomResponse();
    }
    // No constructor takes both an error and a room id, so the error form is built first and the
    // id is set on it afterwards.
    CreatePrivateRoomResponse response(requestId, ResponseError::fromByteArray(errorBytes));
    // The id is optional: a list of request id and error is a valid answer without a room.
    if (!args.read(2, &createdRoomId))
        createdRoomId = -1;
    // A list of two elements ends here with -1, and a third element of 42 ends with 42, whatever
    // the error says.
    response.m_createdRoomId = createdRoomId;
    return response;
}

ArgList CreatePrivateRoomResponse::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(error().toByteArray());
    args.append(m_createdRoomId);
    return args;
}

QString CreatePrivateRoomResponse::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME, Response::toString());
    builder.add("m_createdRoomId", m_createdRoomId);
    return builder.toString();
}
}
