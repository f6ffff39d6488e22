/*
 * Carries a limit on the number of ping times wanted, next to the request id, to and from a
 * two-element argument list.
 */
#include "PingTimesRequest.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
PingTimesRequest::PingTimesRequest()
    : Request(NetworkMessageType::PingTimesRequest)
{
}

PingTimesRequest::PingTimesRequest(int requestId, qint32 maxPingTimesCount)
    : Request(NetworkMessageType::PingTimesRequest, requestId)
    , m_maxPingTimesCount(maxPingTimesCount)
{
}

PingTimesRequest PingTimesRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    qint32 maxPingTimesCount = 0;
    // Both elements are required: a list with the request id alone is logged and gives a default
    // request. The limit is passed on as received, with no range applied here.
    if (!args.read(0, &requestId) || !args.read(1, &maxPingTimesCount)) {
        logWrongArgs(NetworkMessageType::PingTimesRequest, args);
        return PingTimesRequest();
    }
    return PingTimesRequest(requestId, maxPingTimesCount);
}

ArgList PingTimesRequest::toArgs() const
{
    ArgList args;
    // Positions 0 and 1 must stay as fromArgs reads them.
    args.append(qint32(requestId()));
    args.append(m_maxPingTimesCount);
    return args;
}

QString PingTimesRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("requestId()", requestId());
    builder.add("m_maxPingTimesCount", m_maxPingTimesCount);
    return builder.toString();
}
}
