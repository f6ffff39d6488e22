/*
 * Moves a ping answer between its fields and a positional argument list, request id first and send
 * time second, starting from the null state and replacing it only when both reads succeed.
 */
#include "PingResponse.h"

#include <qtaux_core/serialization/ArgReader.h>

namespace korvel_server_control_protocol
{
PingResponse::PingResponse()
    : Response(NetworkMessageType::PingResponse, true, 0)
{
}

PingResponse::PingResponse(qint32 requestId, qint64 clientTimestampUtcMillis)
    : Response(NetworkMessageType::PingResponse, false, requestId)
    , m_clientTimestampUtcMillis(clientTimestampUtcMillis)
{
}

PingResponse::PingResponse(const ArgList& args)
    : PingResponse()
{
    ArgReader reader(args);
    const qint32 requestId = reader.readInt32();
    const qint64 clientTimestampUtcMillis = reader.readInt64();
    if (reader.hasError()) {
        // Returning here keeps the null state of the delegated constructor.
        logWrongArgs(args);
        return;
    }
    *this = PingResponse(requestId, clientTimestampUtcMillis);
}

ArgList PingResponse::toArgs() const
{
    ArgList args;
    // The cast fixes the element's type: the reader refuses a qint64 request id even when its
    // number would fit.
    args.append(qint32(requestId()));
    args.append(qint64(m_clientTimestampUtcMillis));
    return args;
}

QString PingResponse::toString() const
{
    if (isNull())
        return type().name() + QStringLiteral("[Null]");
    return type().name() + QStringLiteral("[m_requestId=%1, m_clientTimestampUtcMillis=%2]").arg(requestId()).arg(m_clientTimestampUtcMillis);
}
}
