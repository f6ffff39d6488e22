/*
 * Packs the idle flag of a session behind the request id and parses it again. No user id is sent,
 * so the receiver has to take the user from the session the request came in on.
 */
#include "SetIdleStateRequest.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
SetIdleStateRequest::SetIdleStateRequest()
    : Request(NetworkMessageType::SetIdleStateRequest)
{
}

SetIdleStateRequest::SetIdleStateRequest(int requestId, bool isIdleState)
    : Request(NetworkMessageType::SetIdleStateRequest, requestId)
    , m_isIdleState(isIdleState)
{
}

// Both arguments are required. A missing flag is not taken as "not idle": the list is logged and
// the null request returned, which the caller must tell from a real one by isNull().
SetIdleStateRequest SetIdleStateRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    bool isIdleState = false;
    if (!args.read(0, &requestId) || !args.read(1, &isIdleState)) {
        logWrongArgs(NetworkMessageType::SetIdleStateRequest, args);
        return SetIdleStateRequest();
    }
    return SetIdleStateRequest(requestId, isIdleState);
}

ArgList SetIdleStateRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_isIdleState);
    return args;
}

QString SetIdleStateRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("requestId()", requestId());
    builder.add("m_isIdleState", m_isIdleState);
    return builder.toString();
}
}
