/*
 * Packs a health sample, the server's version, its protocol range and three counters into one
 * argument list and unpacks it again. The sample travels as a byte array of its own, made and read
 * by ServerHealthSerializer, so parsing has two stages: first the argument list, then the sample
 * inside it. A failure in either stage is logged and gives the null response. toArgs writes eight
 * arguments, while fromArgs also takes a shorter list without the counters.
 */
#include "ServerHealthResponse.h"

#include <client_server_protocol/src/MessagePattern.h>
#include <client_server_protocol/src/impl/ServerHealthSerializer.h>

#include <qtaux_core/prime/ToStringBuilder.h>

#include <QDebug>

namespace client_server_protocol
{
// Returned by fromArgs for a wrong list and for health bytes that give no sample; a caller tells
// the two apart by the log only.
ServerHealthResponse::ServerHealthResponse()
    : Response(NetworkMessageType::ServerHealthResponse)
{
}

ServerHealthResponse::ServerHealthResponse(int requestId, const KorvelServerHealth& korvelServerHealth,
                                           const QString& korvelServerVersion, qint16 korvelServerMinProtocolVersion,
                                           qint16 korvelServerMaxProtocolVersion, qint64 korvelServerUptimeInMillis,
                                           qint32 numberOfTcpConnections, qint32 numberOfUserSessions)
    : Response(NetworkMessageType::ServerHealthResponse, requestId, ResponseError())
    , m_korvelServerHealth(korvelServerHealth)
    , m_korvelServerVersion(korvelServerVersion)
    , m_korvelServerMinProtocolVersion(korvelServerMinProtocolVersion)
    , m_korvelServerMaxProtocolVersion(korvelServerMaxProtocolVersion)
    , m_korvelServerUptimeInMillis(korvelServerUptimeInMillis)
    , m_numberOfTcpConnections(numberOfTcpConnections)
    , m_numberOfUserSessions(numberOfUserSessions)
{
}

ServerHealthResponse::ServerHealthResponse(int requestId, const ResponseError& error)
    : Response(NetworkMessageType::ServerHealthResponse, requestId, error)
{
}

ServerHealthResponse ServerHealthResponse::fromArgs(const ArgList& args)
{
    qint32 requestId = 0;
    QByteArray healthBytes;
    QString version;
    qint16 minProtocolVersion = 0;
    qint16 maxProtocolVersion = 0;
    qint64 uptimeInMillis = 0;
    qint32 numberOfTcpConnections = 0;
    qint32 numberOfUserSessions = 0;
    // Arguments 0 to 4 are required; 5 to 7 are read together or not at all. With five arguments
    // the counters stay 0, and with seven they do too, because 7 > 7 is false and the two extra
    // ones are ignored. With eight all are read, and one of a wrong type rejects the whole list.
    // The count test must come first in its group, or short lists would fail on the read of index
    // 5.
    if (!args.read(0, &requestId) || !args.read(1, &healthBytes) || !args.read(2, &version)
        || !args.read(3, &minProtocolVersion) || !args.read(4, &maxProtocolVersion)
        || (args.count() > 7
            && (!args.read(5, &uptimeInMillis) || !args.read(6, &numberOfTcpConnections)
                || !args.read(7, &numberOfUserSessions)))) {
        logWrongArgs(NetworkMessageType::ServerHealthResponse, args);
        return ServerHealthResponse();
    }
    KorvelServerHealth health;
    // The sample is decoded only once the argument list proved right. Failure shows as a null
    // sample, so the check below must stay before the response is built.
    ServerHealthSerializer::fromByteArray(healthBytes, &health);
    if (health.isNull()) {
        qCritical() << "Cannot create ChatServerHealth from QByteArray";
        return ServerHealthResponse();
    }
    return ServerHealthResponse(requestId, health, version, minProtocolVersion, maxProtocolVersion, uptimeInMillis,
                                numberOfTcpConnections, numberOfUserSessions);
}

ArgList ServerHealthResponse::toArgs() const
{
    ArgList args;
    args.append(qint32(requestId()));
    args.append(ServerHealthSerializer::toByteArray(m_korvelServerHealth));
    args.append(m_korvelServerVersion);
    args.append(m_korvelServerMinProtocolVersion);
    args.append(m_korvelServerMaxProtocolVersion);
    // These three go out even when they are 0, and their order and widths must match the reads at
    // 5, 6 and 7; new arguments belong after them, so that the indexes already in use stay valid.
    args.append(m_korvelServerUptimeInMillis);
    args.append(m_numberOfTcpConnections);
    args.append(m_numberOfUserSessions);
    return args;
}

QString ServerHealthResponse::toString() const
{
    ToStringBuilder builder(KORVEL_SHORT_CLASS_NAME, Response::toString());
    builder.add("m_korvelServerHealth.toString()", m_korvelServerHealth.toString());
    builder.add("m_korvelServerVersion", m_korvelServerVersion);
    builder.add("m_korvelServerMinProtocolVersion", m_korvelServerMinProtocolVersion);
    builder.add("m_korvelServerMaxProtocolVersion", m_korvelServerMaxProtocolVersion);
    builder.add("m_korvelServerUptimeInMillis", m_korvelServerUptimeInMillis);
    builder.add("m_numberOfTcpConnections", m_numberOfTcpConnections);
    builder.add("m_numberOfUserSessions", m_numberOfUserSessions);
    return builder.toString();
}
}
