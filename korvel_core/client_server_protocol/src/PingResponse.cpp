/*
 * Carries two clock values back to the sender of a ping and converts them to and from an argument
 * list. Parsing goes through the constructor that takes both times, the one that sets an empty
 * ResponseError.
 */
#include "PingResponse.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>

namespace client_server_protocol
{
PingResponse::PingResponse()
    : Response(NetworkMessageType::PingResponse)
{
}

PingResponse::PingResponse(int requestId, qint64 clientTimestampUtcInMillis, qint64 serverTimestampUtcInMillis)
    : Response(NetworkMessageType::PingResponse, requestId, ResponseError())
    , m_clientTimestampUtcInMillis(clientTimestampUtcInMillis)
    , m_serverTimestampUtcInMillis(serverTimestampUtcInMillis)
{
}

// The two times keep their defaults here. The error can be read only from this object, because
// toArgs writes the id and the times alone.
PingResponse::PingResponse(int requestId, const ResponseError& error)
    : Response(NetworkMessageType::PingResponse, requestId, error)
{
}

PingResponse PingResponse::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    qint64 clientTimestamp = 0;
    qint64 serverTimestamp = 0;
    // With (5, 1000) the server time stays 0 and the response is valid; with a third element that
    // is not a qint64 the list is logged and a default response returned.
    if (!args.read(0, &requestId) || !args.read(1, &clientTimestamp)
        || (args.count() >= 3 && !args.read(2, &serverTimestamp))) {
        logWrongArgs(NetworkMessageType::PingResponse, args);
        return PingResponse();
    }
    return PingResponse(requestId, clientTimestamp, serverTimestamp);
}

ArgList PingResponse::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_clientTimestampUtcInMillis);
    args.append(m_serverTimestampUtcInMillis);
    return args;
}

QString PingResponse::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME, Response::toString());
    builder.add("m_clientTimestampUtcInMillis", m_clientTimestampUtcInMillis);
    builder.add("m_serverTimestampUtcInMillis", m_serverTimestampUtcInMillis);
    return builder.toString();
}
}
