/*
 * Answers a health request with figures gathered at the moment of the call from the health probe,
 * the connection pool and the user session pool.
 */
#include "ServerHealthRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/KorvelServerHealthProbe.h>
#include <korvel_server_core/UserSessionPool.h>

#include <client_server_protocol/src/ServerHealthResponse.h>
#include <tcp_connection/TcpConnectionPool.h>

#include <QCoreApplication>
#include <QDateTime>

namespace network_message_processor_impl
{

namespace
{
// The range the handshake announces.
constexpr qint16 ProtocolVersion = 21;
}

client_server_protocol::Response* ServerHealthRequestHandler::handle()
{
    KorvelServer* server = korvelServer();
    KorvelServerHealthProbe* probe = server->healthProbe();
    // One constant fills both ends of the protocol range, so the answer spans a single version.
    // Uptime is the difference of two wall clock readings in milliseconds, so setting the system
    // clock shifts it.
    return new client_server_protocol::ServerHealthResponse(
        m_request.requestId(), probe->serverHealth(), QCoreApplication::applicationVersion(), ProtocolVersion,
        ProtocolVersion, QDateTime::currentMSecsSinceEpoch() - probe->startUtcMillis(),
        server->tcpConnectionPool()->connectionCount(), server->userSessionPool()->userSessionCount());
}

KORVEL_REQUEST_HANDLER(ServerHealthRequest)

} // namespace network_message_processor_impl
