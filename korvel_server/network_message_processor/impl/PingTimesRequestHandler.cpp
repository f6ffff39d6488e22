/*
 * Finds the users of the requester's shared rooms, then their sessions in the pool, and copies the
 * recent ping times of each. Connections are not checked, so a session without one still
 * contributes what it has recorded.
 */
#include "PingTimesRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/UserSession.h>
#include <korvel_server_core/UserSessionPool.h>

#include <client_server_protocol/src/PingTimesResponse.h>
#include <engine/Engine.h>
#include <engine/UserToRoomRelationEngine.h>

namespace network_message_processor_impl
{

client_server_protocol::Response* PingTimesRequestHandler::handle()
{
    const FlatSet<qint64> userIds = korvelServer()->engine()->userToRoomRelationEngine()->userIdsByMutualRooms(userId());
    PingTimes times;
    // The requested count limits each session by itself, not the whole answer: 10 over three
    // sessions asks for up to 30 times.
    for (const UserSession* session : korvelServer()->userSessionPool()->userSessionsByUserIds(userIds.values()))
        times.insert(session->userId(), session->pingTimes().latest(m_request.maxPingTimesCount()));
    return new client_server_protocol::PingTimesResponse(m_request.requestId(), times);
}

KORVEL_REQUEST_HANDLER(PingTimesRequest)

} // namespace network_message_processor_impl
