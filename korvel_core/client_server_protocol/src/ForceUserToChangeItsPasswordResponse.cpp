/*
 * Carries the answer as four positional elements: request id, error bytes, user id, temporary
 * password. toArgs writes all four whether or not there is an error, and fromArgs demands all
 * four, so the two must change together. The base class supplies the request id and error, both to
 * the list and to the debug text.
 */
#include "ForceUserToChangeItsPasswordResponse.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
ForceUserToChangeItsPasswordResponse::ForceUserToChangeItsPasswordResponse()
    : Response(NetworkMessageType::ForceUserToChangeItsPasswordResponse)
{
}

ForceUserToChangeItsPasswordResponse::ForceUserToChangeItsPasswordResponse(int requestId, const ResponseError& error,
                                                                           qint64 userId,
                                                                           const QString& newTemporaryPassword)
    : Response(NetworkMessageType::ForceUserToChangeItsPasswordResponse, requestId, error)
    , m_userId(userId)
    , m_newTemporaryPassword(newTemporaryPassword)
{
}

ForceUserToChangeItsPasswordResponse ForceUserToChangeItsPasswordResponse::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    QByteArray errorBytes;
    qint64 userId = 0;
    QString newTemporaryPassword;
    // The reads stop at the first failure. Values already read are then dropped, so a caller gets
    // either a complete response or the default one, never a partly filled one.
    if (!args.read(0, &requestId) || !args.read(1, &errorBytes) || !args.read(2, &userId)
        || !args.read(3, &newTemporaryPassword)) {
        logWrongArgs(NetworkMessageType::ForceUserToChangeItsPasswordResponse, args);
        return ForceUserToChangeItsPasswordResponse();
    }
    // The error bytes are decoded only once all four elements have been read; what they contain
    // does not decide whether the list is accepted.
    return ForceUserToChangeItsPasswordResponse(requestId, ResponseError::fromByteArray(errorBytes), userId,
                                                newTemporaryPassword);
}

ArgList ForceUserToChangeItsPasswordResponse::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(error().toByteArray());
    args.append(m_userId);
    args.append(m_newTemporaryPassword);
    return args;
}

QString ForceUserToChangeItsPasswordResponse::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME, Response::toString());
    builder.add("m_userId", m_userId);
    builder.add("m_newTemporaryPassword.length()", m_newTemporaryPassword.length());
    return builder.toString();
}
}
