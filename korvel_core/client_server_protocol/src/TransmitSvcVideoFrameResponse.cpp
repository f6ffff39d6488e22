/*
 * Returns a server timestamp under the id of the request it answers. Two constructors take an id
 * and a second value, and the type of that value decides the outcome: a ResponseError makes an
 * error response, a qint64 a successful one. fromArgs uses the second form, so a response read
 * from the wire starts with a default ResponseError.
 */
#include "TransmitSvcVideoFrameResponse.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
TransmitSvcVideoFrameResponse::TransmitSvcVideoFrameResponse()
    : Response(NetworkMessageType::TransmitSvcVideoFrameResponse)
{
}

// The timestamp keeps its default value here, and toArgs writes it all the same, since it does not
// look at the error.
TransmitSvcVideoFrameResponse::TransmitSvcVideoFrameResponse(int requestId, const ResponseError& error)
    : Response(NetworkMessageType::TransmitSvcVideoFrameResponse, requestId, error)
{
}

TransmitSvcVideoFrameResponse::TransmitSvcVideoFrameResponse(int requestId, qint64 serverUtcTimestampInMillis)
    : Response(NetworkMessageType::TransmitSvcVideoFrameResponse, requestId, ResponseError())
    , m_serverUtcTimestampInMillis(serverUtcTimestampInMillis)
{
}

TransmitSvcVideoFrameResponse TransmitSvcVideoFrameResponse::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    qint64 serverUtcTimestampInMillis = 0;
    // Both elements are required; if either does not read, the arguments are logged and the
    // default-constructed response is returned.
    if (!args.read(0, &requestId) || !args.read(1, &serverUtcTimestampInMillis)) {
        logWrongArgs(NetworkMessageType::TransmitSvcVideoFrameResponse, args);
        return TransmitSvcVideoFrameResponse();
    }
    return TransmitSvcVideoFrameResponse(requestId, serverUtcTimestampInMillis);
}

ArgList TransmitSvcVideoFrameResponse::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_serverUtcTimestampInMillis);
    return args;
}

QString TransmitSvcVideoFrameResponse::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME, Response::toString());
    builder.add("m_serverUtcTimestampInMillis", m_serverUtcTimestampInMillis);
    return builder.toString();
}
}
