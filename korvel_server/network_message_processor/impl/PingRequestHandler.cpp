/*
 * The reply is built before any session is looked up, so a ping gets its answer whether or not its
 * connection belongs to a session. What follows serves only the statistics: the round trip the
 * client reports is added to the ping times of the connection's session.
 */
#include "PingRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/UserSession.h>
#include <korvel_server_core/UserSessionPool.h>

#include <client_server_protocol/src/PingResponse.h>
#include <tcp_connection/TcpConnection.h>

#include <QDateTime>
#include <QDebug>

using client_server_protocol::PingResponse;

namespace network_message_processor_impl
{

client_server_protocol::Response* PingRequestHandler::handle()
{
    auto* response = new PingResponse(m_request.requestId(), m_request.clientTimestampUtcInMillis(),
                                      QDateTime::currentMSecsSinceEpoch());
    // With no connection, or one that carries no session id, there is nowhere to store the round
    // trip; the reply still goes out.
    const TcpConnection* connection = tcpConnection();
    if (!connection || connection->userSessionId().isEmpty())
        return response;
    // The id may name a session the pool does not hold. The log then gets only the id's size, not
    // the id itself.
    UserSession* session = korvelServer()->userSessionPool()->findUserSession(connection->userSessionId());
    if (session)
        session->pingTimes().add(m_request.previousRoundTripTimeInMillis());
    else
        qCritical() << "UserSession not found by userSessionId of size" << connection->userSessionId().size();
    return response;
}

KORVEL_REQUEST_HANDLER(PingRequest)

} // namespace network_message_processor_impl
