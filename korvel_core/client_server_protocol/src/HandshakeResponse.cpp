/*
 * Converts the server's handshake answer to and from a sequential list of eight elements, of which
 * the last two may be absent on reading. The reader collects any failure while all reads run, and
 * one check at the end decides between a complete response and the default one. A redirect address
 * is normalised before the response is built. toArgs writes every element, in the order of the
 * reads.
 */
#include "HandshakeResponse.h"

#include <client_server_protocol/src/MessagePattern.h>

#include <qtaux_core/prime/ToStringBuilder.h>
#include <qtaux_core/serialization/ArgReader.h>

namespace client_server_protocol
{
HandshakeResponse::HandshakeResponse()
    : Response(NetworkMessageType::HandshakeResponse)
{
}

// For an answer that has only an error to report: the versions, address, id and type set keep
// their member defaults, and toArgs still writes them.
HandshakeResponse::HandshakeResponse(int requestId, const ResponseError& error)
    : Response(NetworkMessageType::HandshakeResponse, requestId, error)
{
}

HandshakeResponse::HandshakeResponse(int requestId, const ResponseError& error,
                                     qint16 minProtocolVersionSupportedByServer,
                                     qint16 maxProtocolVersionSupportedByServer, const HostPort& redirectHostPort,
                                     const QByteArray& korvelServerId,
                                     const FlatSet<qint16>& networkMessageTypesSupportedByServer)
    : Response(NetworkMessageType::HandshakeResponse, requestId, error)
    , m_minProtocolVersionSupportedByServer(minProtocolVersionSupportedByServer)
    , m_maxProtocolVersionSupportedByServer(maxProtocolVersionSupportedByServer)
    , m_redirectHostPort(redirectHostPort)
    , m_korvelServerId(korvelServerId)
    , m_networkMessageTypesSupportedByServer(networkMessageTypesSupportedByServer)
{
}

HandshakeResponse HandshakeResponse::fromArgs(const ArgList& args)
{
    ArgReader reader(args);
    // The first six elements, up to the port, are read without asking whether they exist, so a
    // shorter list ends in the error branch.
    const qint32 requestId = reader.readInt32();
    const QByteArray errorBytes = reader.readByteArray();
    const qint16 minVersion = reader.readInt16();
    const qint16 maxVersion = reader.readInt16();
    const QString host = reader.readString();
    const quint16 port = reader.readUInt16();
    QByteArray serverId;
    // The optional elements depend on position. Six elements leave the id and types empty, seven
    // set the id only, and eight set both. Types therefore cannot be sent without an id before
    // them, even an empty one, or they would be read as the id.
    if (reader.hasNext())
        serverId = reader.readByteArray();
    QList<qint16> types;
    if (reader.hasNext())
        types = reader.readInt16List();
    if (reader.hasError()) {
        logWrongArgs(NetworkMessageType::HandshakeResponse, args);
        return HandshakeResponse();
    }
    // Brings every unusable pair to one null value, so users of the response have a single case
    // for no redirect. Host "a" with port 0, for example, does not survive as a half-filled
    // address.
    HostPort redirect(host, port);
    if (!redirect.isValid())
        redirect = HostPort();
    return HandshakeResponse(requestId, ResponseError::fromByteArray(errorBytes), minVersion, maxVersion, redirect,
                             serverId, FlatSet<qint16>(types));
}

ArgList HandshakeResponse::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(error().toByteArray());
    args.append(m_minProtocolVersionSupportedByServer);
    args.append(m_maxProtocolVersionSupportedByServer);
    args.append(m_redirectHostPort.host());
    args.append(m_redirectHostPort.port());
    args.append(m_korvelServerId);
    args.append(m_networkMessageTypesSupportedByServer.values());
    return args;
}

QString HandshakeResponse::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME, Response::toString());
    builder.add("m_minProtocolVersionSupportedByServer", m_minProtocolVersionSupportedByServer);
    builder.add("m_maxProtocolVersionSupportedByServer", m_maxProtocolVersionSupportedByServer);
    builder.add("m_redirectHostPort.toString()", m_redirectHostPort.toString());
    builder.add("QString(m_korvelServerId.toHex())", QString::fromLatin1(m_korvelServerId.toHex()));
    builder.add("m_networkMessageTypesSupportedByServer",
                u'{' + m_networkMessageTypesSupportedByServer.joinToString(10) + u'}');
    return builder.toString();
}
}
