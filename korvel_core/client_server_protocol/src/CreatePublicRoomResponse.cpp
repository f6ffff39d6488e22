/*
 * Carries the answer to a public room request as request id, error bytes and room id. All three
 * are needed to read it back, so the error form has to send an id as well, which is its default of
 * -1.
 */
#include "CreatePublicRoomResponse.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
CreatePublicRoomResponse::CreatePublicRoomResponse()
    : Response(NetworkMessageType::CreatePublicRoomResponse)
{
}

CreatePublicRoomResponse::CreatePublicRoomResponse(int requestId, const ResponseError& error)
    : Response(NetworkMessageType::CreatePublicRoomResponse, requestId, error)
{
}

CreatePublicRoomResponse::CreatePublicRoomResponse(int requestId, qint64 createdRoomId)
    : Response(NetworkMessageType::CreatePublicRoomResponse, requestId, ResponseError())
    , m_createdRoomId(createdRoomId)
{
}

CreatePublicRoomResponse CreatePublicRoomResponse::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    QByteArray errorBytes;
    qint64 createdRoomId = -1;
    // A list of only request id and error fails at index 2 and is logged, unlike in
    // CreatePrivateRoomResponse, where it is accepted.
    if (!args.read(0, &requestId) || !args.read(1, &errorBytes) || !args.read(2, &createdRoomId)) {
        logWrongArgs(NetworkMessageType::CreatePublicRoomResponse, args);
        return CreatePublicRoomResponse();
    }
    CreatePublicRoomResponse response(requestId, ResponseError::fromByteArray(errorBytes));
    // Set after construction because the constructors take either an error or an id; this keeps
    // both as received.
    response.m_createdRoomId = createdRoomId;
    return response;
}

ArgList CreatePublicRoomResponse::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(error().toByteArray());
    args.append(m_createdRoomId);
    return args;
}

QString CreatePublicRoomResponse::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME, Response::toString());
    builder.add("m_createdRoomId", m_createdRoomId);
    return builder.toString();
}
}
