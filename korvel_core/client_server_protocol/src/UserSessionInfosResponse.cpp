/*
 * Carries a user's session infos, or an error, as four elements: request id, error bytes, user id
 * and the serialized infos. fromArgs takes them front to back through an ArgReader, then decodes
 * the infos and builds the response. Unlike a response that sends only its result, this one puts
 * its error on the wire, so the receiver gets it back.
 */
#include "UserSessionInfosResponse.h"

#include <client_server_protocol/src/MessagePattern.h>
#include <client_server_protocol/src/impl/UserSessionInfoSerializer.h>

#include <qtaux_core/prime/ToStringBuilder.h>
#include <qtaux_core/serialization/ArgReader.h>

namespace client_server_protocol
{
using client_server_protocol_impl::UserSessionInfoSerializer;

UserSessionInfosResponse::UserSessionInfosResponse()
    : Response(NetworkMessageType::UserSessionInfosResponse)
{
}

UserSessionInfosResponse::UserSessionInfosResponse(int requestId, const ResponseError& error)
    : Response(NetworkMessageType::UserSessionInfosResponse, requestId, error)
{
}

UserSessionInfosResponse::UserSessionInfosResponse(int requestId, const ResponseError& error, qint64 userId,
                                                   const UserSessionInfoList& userSessionInfos)
    : Response(NetworkMessageType::UserSessionInfosResponse, requestId, error)
    , m_userId(userId)
    , m_userSessionInfos(userSessionInfos)
{
}

UserSessionInfosResponse UserSessionInfosResponse::fromArgs(const ArgList& args)
{
    ArgReader reader(args);
    const qint32 requestId = reader.readInt32();
    const QByteArray errorBytes = reader.readByteArray();
    const qint64 userId = reader.readInt64();
    const QByteArray infoBytes = reader.readByteArray();
    UserSessionInfoList infos;
    // The reader remembers a failed read, so one check after the four reads covers them all. It
    // stands first so that infoBytes is decoded only when it was really read.
    if (reader.hasError() || !UserSessionInfoSerializer::fromByteArray(infoBytes, &infos)) {
        logWrongArgs(NetworkMessageType::UserSessionInfosResponse, args);
        return UserSessionInfosResponse();
    }
    return UserSessionInfosResponse(requestId, ResponseError::fromByteArray(errorBytes), userId, infos);
}

ArgList UserSessionInfosResponse::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(error().toByteArray());
    // An error response also writes its user id and its list, because fromArgs refuses a list that
    // lacks any of the four elements.
    args.append(m_userId);
    args.append(UserSessionInfoSerializer::toByteArray(m_userSessionInfos));
    return args;
}

QString UserSessionInfosResponse::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME, Response::toString());
    builder.add("m_userId", m_userId);
    builder.add("m_userSessionInfos.size()", m_userSessionInfos.size());
    return builder.toString();
}
}
