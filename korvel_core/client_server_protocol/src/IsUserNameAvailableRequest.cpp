/*
 * Asks about one user name under a request id, written as a two-element list and read back by
 * index. A list that does not read is logged and becomes the null request, so a half-read name
 * never gets out.
 */
#include "IsUserNameAvailableRequest.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
IsUserNameAvailableRequest::IsUserNameAvailableRequest()
    : Request(NetworkMessageType::IsUserNameAvailableRequest)
{
}

IsUserNameAvailableRequest::IsUserNameAvailableRequest(int requestId, const QString& userName)
    : Request(NetworkMessageType::IsUserNameAvailableRequest, requestId)
    , m_userName(userName)
{
}

IsUserNameAvailableRequest IsUserNameAvailableRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    QString userName;
    if (!args.read(0, &requestId) || !args.read(1, &userName)) {
        logWrongArgs(NetworkMessageType::IsUserNameAvailableRequest, args);
        return IsUserNameAvailableRequest();
    }
    return IsUserNameAvailableRequest(requestId, userName);
}

ArgList IsUserNameAvailableRequest::toArgs() const
{
    ArgList args;
    // The id must stay first: fromArgs takes index 0 as Int32 and index 1 as the name. The debug
    // text below shows the name without this id.
    args.append(qint32(requestId()));
    args.append(m_userName);
    return args;
}

QString IsUserNameAvailableRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_userName", m_userName);
    return builder.toString();
}
}
