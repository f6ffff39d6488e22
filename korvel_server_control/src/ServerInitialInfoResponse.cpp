/*
 * Packs five values into a positional argument list and unpacks them again: request id, process
 * id, working directory, host and port. Nothing in the list names its elements, so toArgs and the
 * reads in the ArgList constructor depend on one order. A failed read leaves the object null
 * instead of partly filled.
 */
#include "ServerInitialInfoResponse.h"

#include <qtaux_core/prime/ToStringBuilder.h>
#include <qtaux_core/serialization/ArgReader.h>

namespace korvel_server_control_protocol
{
ServerInitialInfoResponse::ServerInitialInfoResponse()
    : Response(NetworkMessageType::ServerInitialInfoResponse, true, 0)
{
}

ServerInitialInfoResponse::ServerInitialInfoResponse(qint32 requestId, qint64 processId, const QString& workingDirectory, const QString& host, quint16 port)
    : Response(NetworkMessageType::ServerInitialInfoResponse, false, requestId)
    , m_processId(processId)
    , m_workingDirectory(workingDirectory)
    , m_host(host)
    , m_port(port)
{
}

ServerInitialInfoResponse::ServerInitialInfoResponse(const ArgList& args)
    : ServerInitialInfoResponse()
{
    ArgReader reader(args);
    const qint32 requestId = reader.readInt32();
    const qint64 processId = reader.readInt64();
    const QString workingDirectory = reader.readString();
    // Two strings stand next to each other, so swapping them on one side only would still parse
    // and quietly exchange directory and host.
    const QString host = reader.readString();
    const quint16 port = reader.readUInt16();
    if (reader.hasError()) {
        logWrongArgs(args);
        return;
    }
    *this = ServerInitialInfoResponse(requestId, processId, workingDirectory, host, port);
}

ArgList ServerInitialInfoResponse::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(qint64(m_processId));
    args.append(m_workingDirectory);
    args.append(m_host);
    args.append(quint16(m_port));
    return args;
}

QString ServerInitialInfoResponse::toString() const
{
    ToStringBuilder builder(type().name());
    // A null object is printed with all its fields too, then holding their defaults.
    builder.add("isNull()", isNull());
    builder.add("requestId()", requestId());
    builder.add("m_processId", m_processId);
    builder.add("m_workingDirectory", m_workingDirectory);
    builder.add("m_host", m_host);
    builder.add("m_port", m_port);
    return builder.toString();
}
}
