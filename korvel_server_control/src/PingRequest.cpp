/*
 * Carries a ping's request id, send time and process id to and from an argument list. The list is
 * positional, so toArgs and the list constructor must keep the same order and widths.
 */
#include "PingRequest.h"

#include <qtaux_core/serialization/ArgReader.h>

namespace korvel_server_control_protocol
{
PingRequest::PingRequest()
    : Request(NetworkMessageType::PingRequest, true, 0)
{
}

PingRequest::PingRequest(qint32 requestId, qint64 clientTimestampUtcMillis, qint64 processId)
    : Request(NetworkMessageType::PingRequest, false, requestId)
    , m_clientTimestampUtcMillis(clientTimestampUtcMillis)
    , m_processId(processId)
{
}

PingRequest::PingRequest(const ArgList& args)
    : PingRequest()
{
    // Values go into locals first, so a failed read leaves the delegated null state intact.
    ArgReader reader(args);
    const qint32 requestId = reader.readInt32();
    const qint64 clientTimestampUtcMillis = reader.readInt64();
    const qint64 processId = reader.readInt64();
    if (reader.hasError()) {
        logWrongArgs(args);
        return;
    }
    *this = PingRequest(requestId, clientTimestampUtcMillis, processId);
}

ArgList PingRequest::toArgs() const
{
    ArgList args;
    // The casts fix the element types: one 32-bit, then two 64-bit, matching readInt32 and
    // readInt64.
    args.append(qint32(requestId()));
    args.append(qint64(m_clientTimestampUtcMillis));
    args.append(qint64(m_processId));
    return args;
}

QString PingRequest::toString() const
{
    if (isNull())
        return type().name() + QStringLiteral("[Null]");
    return type().name() + QStringLiteral("[m_requestId=%1, m_clientTimestampUtcMillis=%2]").arg(requestId()).arg(m_clientTimestampUtcMillis);
}
}
