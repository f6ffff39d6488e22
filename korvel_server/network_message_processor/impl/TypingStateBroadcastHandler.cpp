/*
 * Collects the room's connections and takes out those of the sending session as a whole, so a
 * session with several connections gets its own notice on none of them.
 */
#include "TypingStateBroadcastHandler.h"

#include <korvel_server_core/TcpConnectionFinder.h>
#include <korvel_server_core/UserSession.h>

namespace network_message_processor_impl
{
void TypingStateBroadcastHandler::handle(const client_server_protocol::TypingStateBroadcast& message,
                                         KorvelServer* server, UserSession* session, TcpConnection* /*connection*/)
{
    // Dropped without a log line or an answer.
    if (message.userId() != session->userId())
        return;
    TcpConnectionList connections = TcpConnectionFinder(server).byRoomId(message.roomId());
    connections.removeAllByUserSessionId(session->userSessionId());
    connections.sendToClients(message);
}
} // namespace network_message_processor_impl
