/*
 * Builds a ping request, turns it into an argument list and parses it back. The list holds the
 * request id, the client's timestamp and the previous round trip, in that order, and both
 * directions depend on those positions.
 */
#include "PingRequest.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
PingRequest::PingRequest()
    : Request(NetworkMessageType::PingRequest)
{
}

PingRequest::PingRequest(int requestId, qint64 clientTimestampUtcInMillis, qint16 previousRoundTripTimeInMillis)
    : Request(NetworkMessageType::PingRequest, requestId)
    , m_clientTimestampUtcInMillis(clientTimestampUtcInMillis)
    , m_previousRoundTripTimeInMillis(previousRoundTripTimeInMillis)
{
}

PingRequest PingRequest::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    qint64 clientTimestamp = 0;
    qint16 previousRoundTrip = 0;
    // The count test runs first, so a two-element list never reaches read(2) and still parses. A
    // third element that is present but does not read rejects the whole message.
    if (!args.read(0, &requestId) || !args.read(1, &clientTimestamp)
        || (args.count() > 2 && !args.read(2, &previousRoundTrip))) {
        logWrongArgs(NetworkMessageType::PingRequest, args);
        return PingRequest();
    }
    return PingRequest(requestId, clientTimestamp, previousRoundTrip);
}

ArgList PingRequest::toArgs() const
{
    ArgList args;
    // The cast keeps the element the 32-bit type that fromArgs reads at index 0.
    args.append(qint32(requestId()));
    args.append(m_clientTimestampUtcInMillis);
    args.append(m_previousRoundTripTimeInMillis);
    return args;
}

QString PingRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("requestId()", requestId());
    builder.add("m_clientTimestampUtcInMillis", m_clientTimestampUtcInMillis);
    builder.add("m_previousRoundTripTimeInMillis", m_previousRoundTripTimeInMillis);
    return builder.toString();
}
}
