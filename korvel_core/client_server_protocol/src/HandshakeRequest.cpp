/*
 * Converts the client's opening message between its fields and a list read strictly in sequence.
 * Each read takes the next element, so the order of the read statements is itself the format, and
 * toArgs appends in that same order. Errors gather in the reader and are examined once after the
 * last read; no request is built before that.
 */
#include "HandshakeRequest.h"

#include <qtaux_core/prime/ToStringBuilder.h>
#include <qtaux_core/serialization/ArgReader.h>

namespace client_server_protocol
{
namespace
{
// "{-3,1,32512}"
QString typeSetText(const FlatSet<qint16>& types)
{
    return u'{' + types.joinToString(10) + u'}';
}
}

HandshakeRequest::HandshakeRequest()
    : Request(NetworkMessageType::HandshakeRequest)
{
}

HandshakeRequest::HandshakeRequest(int requestId, qint32 clientProtocolVersion, const HostPort& korvelServerHostPort,
                                   const FlatSet<qint16>& networkMessageTypesSupportedByClient)
    : Request(NetworkMessageType::HandshakeRequest, requestId)
    , m_clientProtocolVersion(clientProtocolVersion)
    , m_korvelServerHostPort(korvelServerHostPort)
    , m_networkMessageTypesSupportedByClient(networkMessageTypesSupportedByClient)
{
}

HandshakeRequest HandshakeRequest::fromArgs(const ArgList& args)
{
    ArgReader reader(args);
    const qint32 requestId = reader.readInt32();
    const qint32 clientProtocolVersion = reader.readInt32();
    HostPort hostPort;
    // A list may end after the version or after the port. The elements 7, 3 give request id 7,
    // version 3, a null address and no types. The elements 7, 3 and a lone host are wrong, because
    // the port is then read too and is missing.
    if (reader.hasNext()) {
        const QString host = reader.readString();
        const quint16 port = reader.readUInt16();
        hostPort = HostPort(host, port);
    }
    QList<qint16> types;
    if (reader.hasNext())
        types = reader.readInt16List();
    if (reader.hasError()) {
        qCritical() << reader.errorText();
        return HandshakeRequest();
    }
    // The received list may be in any order; the set sorts it and drops repeats, so 5, -3, 5
    // becomes {-3,5}.
    return HandshakeRequest(requestId, clientProtocolVersion, hostPort, FlatSet<qint16>(types));
}

ArgList HandshakeRequest::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(m_clientProtocolVersion);
    args.append(m_korvelServerHostPort.host());
    args.append(m_korvelServerHostPort.port());
    args.append(m_networkMessageTypesSupportedByClient.values());
    return args;
}

QString HandshakeRequest::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME);
    builder.add("m_isNull", isNull());
    builder.add("requestId()", requestId());
    builder.add("m_clientProtocolVersion", m_clientProtocolVersion);
    builder.add("m_korvelServerHostPort.toString()", m_korvelServerHostPort.toString());
    builder.add("m_networkMessageTypesSupportedByClient", typeSetText(m_networkMessageTypesSupportedByClient));
    return builder.toString();
}
}
