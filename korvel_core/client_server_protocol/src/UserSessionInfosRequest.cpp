/*
 * Moves a request for one user's sessions to and from an argument list of two elements, the
 * request id and then the user id. toArgs and fromArgs must agree on this order and on the integer
 * widths. A list that lacks either value is logged and becomes the null request.
 */
#include "UserSessionInfosRequest.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
UserSessionInfosRequest::UserSessionInfosRequest()
    : Request(NetworkMessageType::UserSessionInfosRequest)
{
}

UserSessionInfosRequest::UserSessionInfosRequest(int requestId, qint64 userId)
    : Request(NetworkMessageType::UserSessionInfosRequest, requestId)
    , m_userId(userId)
{
}

UserSessionInfosRequest UserSessionInfosRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    qint64 userId = 0;
    if (!args.read(0, &requestId) || !args.read(1, &userId)) {
        logWrongArgs(NetworkMessageType::UserSessionInfosRequest, args);
        return UserSessionInfosRequest();
    }
    return UserSessionInfosRequest(requestId, userId);
}

ArgList UserSessionInfosRequest::toArgs() const
{
    ArgList args;
    // The request id is written explicitly as a qint32, the type that fromArgs reads at index 0.
    args.append(qint32(requestId()));
    args.append(m_userId);
    return args;
}

QString UserSessionInfosRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("isNull()", isNull());
    builder.add("requestId()", requestId());
    builder.add("m_userId", m_userId);
    return builder.toString();
}
}
