/*
 * Answers a logout with the request id and an error packed into bytes. Unlike the login answer,
 * the error does travel, so a parsed response holds the one that was sent.
 */
#include "LogoutResponse.h"

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
LogoutResponse::LogoutResponse()
    : Response(NetworkMessageType::LogoutResponse)
{
}

LogoutResponse::LogoutResponse(int requestId)
    : Response(NetworkMessageType::LogoutResponse, requestId, ResponseError())
{
}

LogoutResponse::LogoutResponse(int requestId, const ResponseError& error)
    : Response(NetworkMessageType::LogoutResponse, requestId, error)
{
}

LogoutResponse LogoutResponse::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    QByteArray errorBytes;
    ResponseError error;
    // The count is tested first and the error bytes are decoded last, once both elements have
    // read. Any failure gives the null response.
    if (args.count() != 2 || !args.read(0, &requestId) || !args.read(1, &errorBytes)
        || !ResponseError::fromByteArray(errorBytes, &error)) {
        qCritical() << "Wrong args:" << args.toString();
        return LogoutResponse();
    }
    return LogoutResponse(requestId, error);
}

ArgList LogoutResponse::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    // Written on success too, since fromArgs insists on two elements.
    args.append(error().toByteArray());
    return args;
}

QString LogoutResponse::toString() const
{
    return ToStringBuilder(KORVEL_SHORT_CLASS_NAME, Response::toString()).toString();
}
}
