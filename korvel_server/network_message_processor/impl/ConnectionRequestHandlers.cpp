// The connection itself: ping, binding a second connection to a session, and the latency figures
// of the users the requester shares rooms with. Main thread only.

#include "RoutedRequestHandlers.h"

#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/sessions/UserSession.h>
#include <korvel_server_core/sessions/UserSessionPool.h>

#include <client_server_protocol/src/ConnectionMessages.h>
#include <client_server_protocol/src/SessionCallMessages.h>
#include <engine/Engine.h>
#include <engine/UserToRoomRelationEngine.h>
#include <tcp_connection/TcpConnection.h>
#include <tcp_connection/TcpConnectionPool.h>

#include <QDateTime>
#include <QDebug>

using client_server_protocol::PingResponse;
using client_server_protocol::InitConnectionResponse;

namespace network_message_processor_impl
{

// Answers a client's keep-alive ping with its timestamp and the server's clock, and records the
// round trip the client measured for its previous ping among its session's ping times.
client_server_protocol::Response* PingRequestHandler::handle()
{
    auto* response = new PingResponse(m_request.requestId(), m_request.clientTimestampUtcInMillis(),
                                      QDateTime::currentMSecsSinceEpoch());
    const TcpConnection* connection = tcpConnection();
    if (!connection || connection->userSessionId().isEmpty())
        return response;
    UserSession* session = korvelServer()->userSessionPool()->findUserSession(connection->userSessionId());
    if (session)
        session->pingTimes().add(m_request.previousRoundTripTimeInMillis());
    else
        qCritical() << "UserSession not found by userSessionId of size" << connection->userSessionId().size();
    return response;
}

// Binds the requesting connection to a user session that already exists (a reconnect, or a
// second connection of a logged-in client). Success only when the binding took effect or the
// connection already belongs to that session.
client_server_protocol::Response* InitConnectionRequestHandler::handle()
{
    using Status = InitConnectionResponse::Status;
    const QByteArray& userSessionId = m_request.userSessionId();
    Status status = Status::StatusUserSessionNotFound;
    const UserSession* session =
        userSessionId.isEmpty() ? nullptr : korvelServer()->userSessionPool()->findUserSession(userSessionId);
    if (session) {
        // A vanished connection, or one bound to another session, is not bound to this one.
        status = Status::StatusUnknownError;
        if (TcpConnection* connection = tcpConnection()) {
            if (connection->userSessionId().isEmpty())
                connection->setUserSessionId(userSessionId, session->userId());
            if (connection->userSessionId() == userSessionId)
                status = Status::StatusSuccess;
        }
    }
    return new InitConnectionResponse(m_request.requestId(), status);
}

// Latency and jitter of every connected user session of the users the requester shares a room
// with: one entry per session.
client_server_protocol::Response* PingScoresRequestHandler::handle()
{
    KorvelServer* server = korvelServer();
    const FlatSet<qint64> userIds = server->engine()->userToRoomRelationEngine()->userIdsByMutualRooms(userId());
    client_server_protocol::PingScoresResponse::PingScores scores;
    for (const UserSession* session : server->userSessionPool()->userSessionsByUserIds(userIds.values())) {
        if (server->tcpConnectionPool()->connectionsByUserSessionId(session->userSessionId()).isEmpty())
            continue;
        scores.insert(session->userId(), session->pingTimes().pingScore());
    }
    return new client_server_protocol::PingScoresResponse(m_request.requestId(), scores);
}

// The latest ping round-trip times of every user session of the users the requester shares a
// room with, the requester's own included: one entry per session.
client_server_protocol::Response* PingTimesRequestHandler::handle()
{
    const FlatSet<qint64> userIds = korvelServer()->engine()->userToRoomRelationEngine()->userIdsByMutualRooms(userId());
    PingTimes times;
    for (const UserSession* session : korvelServer()->userSessionPool()->userSessionsByUserIds(userIds.values()))
        times.insert(session->userId(), session->pingTimes().latest(m_request.maxPingTimesCount()));
    return new client_server_protocol::PingTimesResponse(m_request.requestId(), times);
}

} // namespace network_message_processor_impl
