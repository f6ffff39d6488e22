/*
 * Walks from the requester to the users of its shared rooms, then to their sessions in the pool,
 * and takes a score from the ping times of each session that still has a connection.
 */
#include "PingScoresRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/UserSession.h>
#include <korvel_server_core/UserSessionPool.h>

#include <client_server_protocol/src/PingScoresResponse.h>
#include <engine/Engine.h>
#include <engine/UserToRoomRelationEngine.h>
#include <tcp_connection/TcpConnectionPool.h>

namespace network_message_processor_impl
{

client_server_protocol::Response* PingScoresRequestHandler::handle()
{
    KorvelServer* server = korvelServer();
    // The requester is the user the handler was initialised with, not a field of the request.
    const FlatSet<qint64> userIds = server->engine()->userToRoomRelationEngine()->userIdsByMutualRooms(userId());
    client_server_protocol::PingScoresResponse::PingScores scores;
    for (const UserSession* session : server->userSessionPool()->userSessionsByUserIds(userIds.values())) {
        // The pool can hold a session with no open connection; without this skip its old score
        // would be reported as current. A user with two sessions, one of them connected, adds one
        // score.
        if (server->tcpConnectionPool()->connectionsByUserSessionId(session->userSessionId()).isEmpty())
            continue;
        scores.insert(session->userId(), session->pingTimes().pingScore());
    }
    return new client_server_protocol::PingScoresResponse(m_request.requestId(), scores);
}

KORVEL_REQUEST_HANDLER(PingScoresRequest)

} // namespace network_message_processor_impl
