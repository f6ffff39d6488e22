/*
 * Reads, writes and prints the request for one user's picture. The arguments are positional:
 * request id, user id, then the last-modified time of the copy the client holds.
 */
#include "UserPictureRequest.h"

namespace client_server_protocol
{
UserPictureRequest UserPictureRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    qint64 userId = 0;
    qint64 lastModified = 0;
    // All three are required: a list of just request id and user id gives the null request, not
    // one with time 0.
    if (!args.read(0, &requestId) || !args.read(1, &userId) || !args.read(2, &lastModified)) {
        logWrongArgs(NetworkMessageType::UserPictureRequest, args);
        return UserPictureRequest();
    }
    return UserPictureRequest(requestId, userId, lastModified);
}

ArgList UserPictureRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_userId);
    args.append(m_userPictureLastModifiedUtcMillis);
    return args;
}

QString UserPictureRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("requestId()", requestId());
    builder.add("m_userId", m_userId);
    builder.add("m_userPictureLastModifiedUtcMillis", m_userPictureLastModifiedUtcMillis);
    return builder.toString();
}
}
