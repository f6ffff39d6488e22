#pragma once

// A health sample of the running server with its version, the client protocol range it serves,
// its uptime and its counts of TCP connections and user sessions; the answer to
// ServerHealthRequest. Its argument list carries no error, so a parsed one holds NoError.

#include <client_server_protocol/src/NetworkMessageClass.h>
#include <client_server_protocol/src/Response.h>

#include <persistent_data_entities/KorvelServerHealth.h>

namespace client_server_protocol
{
class ServerHealthResponse : public Response
{
public:
    ServerHealthResponse();
    ServerHealthResponse(int requestId, const KorvelServerHealth& korvelServerHealth,
                         const QString& korvelServerVersion, qint16 korvelServerMinProtocolVersion,
                         qint16 korvelServerMaxProtocolVersion, qint64 korvelServerUptimeInMillis,
                         qint32 numberOfTcpConnections, qint32 numberOfUserSessions);
    // The catalogue's error form; the error stays in memory and shows in the debug text only.
    ServerHealthResponse(int requestId, const ResponseError& error);

    const KorvelServerHealth& korvelServerHealth() const { return m_korvelServerHealth; }
    const QString& korvelServerVersion() const { return m_korvelServerVersion; }
    qint16 korvelServerMinProtocolVersion() const { return m_korvelServerMinProtocolVersion; }
    qint16 korvelServerMaxProtocolVersion() const { return m_korvelServerMaxProtocolVersion; }
    qint64 korvelServerUptimeInMillis() const { return m_korvelServerUptimeInMillis; }
    qint32 numberOfTcpConnections() const { return m_numberOfTcpConnections; }
    qint32 numberOfUserSessions() const { return m_numberOfUserSessions; }

    // Indexed: 0-4 required; uptime and the two counts only from a list of more than seven
    // arguments (else 0). Health bytes that give no sample make the message null.
    static ServerHealthResponse fromArgs(const ArgList& args);
    // Always all eight arguments.
    ArgList toArgs() const override;
    QString toString() const override;

private:
    KorvelServerHealth m_korvelServerHealth;
    QString m_korvelServerVersion;
    qint16 m_korvelServerMinProtocolVersion = 0;
    qint16 m_korvelServerMaxProtocolVersion = 0;
    qint64 m_korvelServerUptimeInMillis = 0;
    qint32 m_numberOfTcpConnections = 0;
    qint32 m_numberOfUserSessions = 0;
};

KORVEL_NETWORK_MESSAGE_CLASS(ServerHealthResponse)
}
