/*
 * Sends one NudgeEvent, built once with the room and the sender, to the connections of the
 * requested users, then hands the request to the push notifications and answers.
 */
#include "SendNudgeRequestHandler.h"

#include <network_message_processor/impl/NudgePushNotifications.h>
#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/TcpConnectionFinder.h>

#include <client_server_protocol/src/NudgeEvent.h>
#include <engine/Engine.h>
#include <engine/UserToRoomRelationEngine.h>

namespace network_message_processor_impl
{

client_server_protocol::Response* SendNudgeRequestHandler::handle()
{
    const FlatSet<qint64> members = korvelServer()->engine()->userToRoomRelationEngine()->userIdsByRoomId(m_request.roomId());
    const client_server_protocol::NudgeEvent event(m_request.roomId(), userId());
    const TcpConnectionFinder finder(korvelServer());
    // The membership set is read once before the loop. A requested user outside it is skipped
    // without a word to the sender, and a sender who lists themselves is not left out, provided
    // they are a member.
    for (const qint64 target : m_request.userIds()) {
        if (members.contains(target))
            finder.byUserId(target).sendToClients(event);
    }
    sendNudgePushNotifications(korvelServer(), m_request.roomId(), userId(), m_request.userIds());
    return new client_server_protocol::SendNudgeResponse(m_request.requestId());
}

KORVEL_REQUEST_HANDLER(SendNudgeRequest)

} // namespace network_message_processor_impl
