/*
 * Tells the session's access keeper first, then collects the room's connections, drops the
 * sender's own if echo is off, and sends the rest one event with the room and the sender's user
 * id.
 */
#include "NotifyScreenSharingFinishedCommandHandler.h"

#include <korvel_server_core/RemoteControlAccessKeeper.h>
#include <korvel_server_core/TcpConnectionFinder.h>
#include <korvel_server_core/UserSession.h>

#include <client_server_protocol/src/ScreenSharingFinishedEvent.h>

namespace network_message_processor_impl
{
void NotifyScreenSharingFinishedCommandHandler::handle(
    const client_server_protocol::NotifyScreenSharingFinishedCommand& message, KorvelServer* server,
    UserSession* session, TcpConnection* /*connection*/)
{
    session->remoteControlAccessKeeper()->onScreenSharingFinished(message.roomId());
    TcpConnectionList connections = TcpConnectionFinder(server).byRoomId(message.roomId());
    // Filtered by session, not by user: the sender's other sessions in the room still get the
    // event.
    if (!session->userSessionSettings().isScreenSharingEchoEnabled())
        connections.removeAllByUserSessionId(session->userSessionId());
    connections.sendToClients(client_server_protocol::ScreenSharingFinishedEvent(message.roomId(), session->userId()));
}
} // namespace network_message_processor_impl
