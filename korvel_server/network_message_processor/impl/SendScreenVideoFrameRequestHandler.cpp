/*
 * Turns the received frame into an event stamped with the session's own user id, picks the room's
 * connections, takes the sender's session out unless echo is on, and sends the event to the rest.
 */
#include "SendScreenVideoFrameRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <korvel_server_core/TcpConnectionFinder.h>
#include <korvel_server_core/UserSession.h>

#include <client_server_protocol/src/ScreenVideoFrameEvent.h>

namespace network_message_processor_impl
{

client_server_protocol::Response* SendScreenVideoFrameRequestHandler::handle()
{
    // Without a session there is no sender to name, so nothing is relayed, yet the client still
    // gets the normal response below.
    if (UserSession* sender = userSession()) {
        const client_server_protocol::ScreenVideoFrameEvent event(m_request.roomId(), sender->userId(),
                                                                  m_request.screenVideoFrameData());
        TcpConnectionList receivers = TcpConnectionFinder(korvelServer()).byRoomId(m_request.roomId());
        // Only this session: the sender's other devices see the share like any member.
        if (!sender->userSessionSettings().isScreenSharingEchoEnabled())
            receivers.removeAllByUserSessionId(sender->userSessionId());
        receivers.sendToClients(event);
    }
    return new client_server_protocol::SendScreenVideoFrameResponse(m_request.requestId());
}

KORVEL_REQUEST_HANDLER(SendScreenVideoFrameRequest)

} // namespace network_message_processor_impl
