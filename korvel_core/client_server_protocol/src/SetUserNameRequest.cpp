/*
 * Maps a user id and a new user name to and from a three-element argument list, with the
 * default-constructed request standing for a list that could not be read.
 */
#include "SetUserNameRequest.h"

namespace client_server_protocol
{
SetUserNameRequest::SetUserNameRequest()
    : Request(NetworkMessageType::SetUserNameRequest)
{
}

SetUserNameRequest::SetUserNameRequest(int requestId, qint64 userId, const QString& userName)
    : Request(NetworkMessageType::SetUserNameRequest, requestId)
    , m_userId(userId)
    , m_userName(userName)
{
}

SetUserNameRequest SetUserNameRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    qint64 userId = 0;
    QString userName;
    // Only readability is tested. An empty name that reads successfully gives a valid request, so
    // any rule about the name's content has to be applied by whoever handles it.
    if (!args.read(0, &requestId) || !args.read(1, &userId) || !args.read(2, &userName)) {
        logWrongArgs(NetworkMessageType::SetUserNameRequest, args);
        return SetUserNameRequest();
    }
    return SetUserNameRequest(requestId, userId, userName);
}

ArgList SetUserNameRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_userId);
    args.append(m_userName);
    return args;
}

QString SetUserNameRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_userId", m_userId);
    // The name is printed in full, unlike the request id, which this text omits.
    builder.add("m_userName", m_userName);
    return builder.toString();
}
}
