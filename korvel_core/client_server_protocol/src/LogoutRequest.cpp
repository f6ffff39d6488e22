/*
 * Carries nothing but a request id, as a one-element list. An unreadable list is logged and gives
 * the null request.
 */
#include "LogoutRequest.h"

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
LogoutRequest::LogoutRequest()
    : Request(NetworkMessageType::LogoutRequest)
{
}

LogoutRequest::LogoutRequest(int requestId)
    : Request(NetworkMessageType::LogoutRequest, requestId)
{
}

LogoutRequest LogoutRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    // The count must match exactly, so [5] reads as request 5 while [5, 0] is refused. Adding a
    // field would make receivers with this check reject the request.
    if (args.count() != 1 || !args.read(0, &requestId)) {
        qCritical() << "Wrong args:" << args.toString();
        return LogoutRequest();
    }
    return LogoutRequest(requestId);
}

ArgList LogoutRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    return args;
}

QString LogoutRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("m_requestId", requestId());
    return builder.toString();
}
}
