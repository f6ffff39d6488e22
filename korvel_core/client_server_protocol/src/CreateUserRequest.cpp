/*
 * Converts the request for a new user account to and from request id, user name, password and
 * profile bytes. toArgs writes all four elements, while fromArgs rejects a list only for the first
 * three.
 */
#include "CreateUserRequest.h"

namespace client_server_protocol
{
CreateUserRequest::CreateUserRequest()
    : Request(NetworkMessageType::CreateUserRequest)
{
}

CreateUserRequest::CreateUserRequest(int requestId, const QString& userName, const QString& password, const UserProperties& userProperties)
    : Request(NetworkMessageType::CreateUserRequest, requestId)
    , m_userName(userName)
    , m_password(password)
    , m_userProperties(userProperties)
{
}

CreateUserRequest CreateUserRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    QString userName;
    QString password;
    QByteArray userPropertiesBytes;
    if (!args.read(0, &requestId) || !args.read(1, &userName) || !args.read(2, &password)) {
        logWrongArgs(NetworkMessageType::CreateUserRequest, args);
        return CreateUserRequest();
    }
    // Read without a check, as clients rely on: a missing or mistyped profile is the empty one.
    args.read(3, &userPropertiesBytes);
    // When index 3 gave nothing, the byte array is still empty and is decoded like any other, so
    // no separate branch is needed for a list of three elements.
    return CreateUserRequest(requestId, userName, password, UserProperties::fromByteArray(userPropertiesBytes));
}

ArgList CreateUserRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_userName);
    args.append(m_password);
    args.append(m_userProperties.toByteArray());
    return args;
}

QString CreateUserRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_userName", m_userName);
    // Keep the password itself out of this text: one of eight characters prints as 8.
    builder.add("m_password.length()", m_password.length());
    builder.add("m_userProperties.toString()", m_userProperties.toString());
    return builder.toString();
}
}
