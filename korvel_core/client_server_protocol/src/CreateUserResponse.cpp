/*
 * Carries the created user back to the requester as request id, error bytes and user bytes. Both
 * building and reading go through the one constructor with arguments, which is where the password
 * hash is removed; a new way to fill m_createdUser would have to do the same.
 */
#include "CreateUserResponse.h"

#include <client_server_protocol/src/MessagePattern.h>
#include <client_server_protocol/src/impl/UserSerializer.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
CreateUserResponse::CreateUserResponse()
    : Response(NetworkMessageType::CreateUserResponse)
{
}

CreateUserResponse::CreateUserResponse(int requestId, const ResponseError& error, const User& createdUser)
    : Response(NetworkMessageType::CreateUserResponse, requestId, error)
    , m_createdUser(createdUser)
{
    // Works on the member copy, so the caller's user keeps its hash. A null user is left
    // untouched.
    if (!m_createdUser.isNull())
        m_createdUser.setPasswordHash(QString());
}

CreateUserResponse CreateUserResponse::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    QByteArray errorBytes;
    QByteArray userBytes;
    User createdUser;
    // The user bytes are decoded last, once they are known to have been read.
    if (!args.read(0, &requestId) || !args.read(1, &errorBytes) || !args.read(2, &userBytes)
        || !client_server_protocol_impl::UserSerializer::fromByteArray(userBytes, &createdUser)) {
        logWrongArgs(NetworkMessageType::CreateUserResponse, args);
        return CreateUserResponse();
    }
    return CreateUserResponse(requestId, ResponseError::fromByteArray(errorBytes), createdUser);
}

ArgList CreateUserResponse::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(error().toByteArray());
    args.append(client_server_protocol_impl::UserSerializer::toByteArray(m_createdUser));
    return args;
}

QString CreateUserResponse::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME, Response::toString());
    builder.add("m_createdUser.toString()", m_createdUser.toString());
    return builder.toString();
}
}
