/*
 * Moves a status change between its object form and three positional entries: request id, user id
 * and the status number in one signed byte. Parsing separates two failures: an unreadable entry
 * gives the default-built request, while a readable but unknown number gives a filled request that
 * carries a mark.
 */
#include "SetUserStatusRequest.h"

namespace client_server_protocol
{
SetUserStatusRequest::SetUserStatusRequest()
    : Request(NetworkMessageType::SetUserStatusRequest)
{
}

SetUserStatusRequest::SetUserStatusRequest(int requestId, qint64 userId, const UserStatus& userStatus)
    : Request(NetworkMessageType::SetUserStatusRequest, requestId)
    , m_userId(userId)
    , m_userStatus(userStatus)
{
}

SetUserStatusRequest SetUserStatusRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    qint64 userId = 0;
    qint8 statusValue = 0;
    if (!args.read(0, &requestId) || !args.read(1, &userId) || !args.read(2, &statusValue)) {
        logWrongArgs(NetworkMessageType::SetUserStatusRequest, args);
        return SetUserStatusRequest();
    }
    bool outOfTable = false;
    // The conversion reports an unknown number through the flag, because the substituted status
    // alone looks like a genuine one. The mark must be copied before the request is returned.
    SetUserStatusRequest request(requestId, userId, enumerationFromWire<UserStatus>(statusValue, &outOfTable));
    request.markOutOfTableEnumeration(outOfTable);
    return request;
}

ArgList SetUserStatusRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_userId);
    args.append(qint8(m_userStatus.intValue()));
    return args;
}

QString SetUserStatusRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_userId", m_userId);
    builder.add("m_userStatus.name()", m_userStatus.name());
    return builder.toString();
}
}
