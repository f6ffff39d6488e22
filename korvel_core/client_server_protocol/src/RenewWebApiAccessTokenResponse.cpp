/*
 * Carries a renewed token, or the error that prevented it, back to the requester. The object can
 * hold either, but toArgs writes just the request id and the token bytes, so the reader learns of
 * a failure from an empty token.
 */
#include "RenewWebApiAccessTokenResponse.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
RenewWebApiAccessTokenResponse::RenewWebApiAccessTokenResponse()
    : Response(NetworkMessageType::RenewWebApiAccessTokenResponse)
{
}

// ResponseError() is NoError, so this form marks a success. fromArgs ends here too, which gives a
// parsed response NoError whatever the sender held.
RenewWebApiAccessTokenResponse::RenewWebApiAccessTokenResponse(int requestId, const QByteArray& webApiAccessToken)
    : Response(NetworkMessageType::RenewWebApiAccessTokenResponse, requestId, ResponseError())
    , m_webApiAccessToken(webApiAccessToken)
{
}

// The token stays empty: for request 7 toArgs gives [7, empty bytes], which parses back as request
// 7 with NoError.
RenewWebApiAccessTokenResponse::RenewWebApiAccessTokenResponse(int requestId, const ResponseError& error)
    : Response(NetworkMessageType::RenewWebApiAccessTokenResponse, requestId, error)
{
}

RenewWebApiAccessTokenResponse RenewWebApiAccessTokenResponse::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    QByteArray webApiAccessToken;
    if (!args.read(0, &requestId) || !args.read(1, &webApiAccessToken)) {
        logWrongArgs(NetworkMessageType::RenewWebApiAccessTokenResponse, args);
        return RenewWebApiAccessTokenResponse();
    }
    return RenewWebApiAccessTokenResponse(requestId, webApiAccessToken);
}

ArgList RenewWebApiAccessTokenResponse::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_webApiAccessToken);
    return args;
}

QString RenewWebApiAccessTokenResponse::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME, Response::toString());
    builder.add("m_webApiAccessToken", m_webApiAccessToken.size());
    return builder.toString();
}
}
