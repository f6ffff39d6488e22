/*
 * Moves a crash simulation request between its object form and two positional entries, request id
 * and thread type. Unlike a parser that rejects wrong lists, this one checks no reader error and
 * builds a request from whatever it gets.
 */
#include "SimulateServerCrashRequest.h"

#include <qtaux_core/serialization/ArgReader.h>

namespace client_server_protocol
{
SimulateServerCrashRequest::SimulateServerCrashRequest()
    : Request(NetworkMessageType::SimulateServerCrashRequest)
{
}

SimulateServerCrashRequest::SimulateServerCrashRequest(int requestId, qint8 crashThreadType)
    : Request(NetworkMessageType::SimulateServerCrashRequest, requestId)
    , m_crashThreadType(crashThreadType)
{
}

SimulateServerCrashRequest SimulateServerCrashRequest::fromArgs(const ArgList& args)
{
    ArgReader reader(args);
    const qint32 requestId = reader.readInt32();
    // The thread type is optional: a list holding just a request id of 12 gives request 12 with
    // thread type 0.
    const qint8 crashThreadType = reader.hasNext() ? reader.readInt8() : qint8(0);
    return SimulateServerCrashRequest(requestId, crashThreadType);
}

ArgList SimulateServerCrashRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_crashThreadType);
    return args;
}

QString SimulateServerCrashRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("requestId()", requestId());
    builder.add("m_crashThreadType", m_crashThreadType);
    return builder.toString();
}
}
