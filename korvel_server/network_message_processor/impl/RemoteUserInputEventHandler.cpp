/*
 * Relays one input event: the sender is checked first, then the connections of the controlled
 * user's granting sessions are gathered, and the event goes to all of them in one send.
 */
#include "RemoteUserInputEventHandler.h"

#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/RemoteControlAccessKeeper.h>
#include <korvel_server_core/TcpConnectionFinder.h>
#include <korvel_server_core/UserSession.h>
#include <korvel_server_core/UserSessionPool.h>

namespace network_message_processor_impl
{
void RemoteUserInputEventHandler::handle(const client_server_protocol::RemoteUserInputEvent& message,
                                         KorvelServer* server, UserSession* session, TcpConnection* /*connection*/)
{
    // The master id is a field the client fills in, so it must match the session's user before any
    // grant is looked up by it.
    if (message.masterUserId() != session->userId())
        return;
    TcpConnectionFinder finder(server);
    TcpConnectionList recipients;
    for (UserSession* slave : server->userSessionPool()->userSessionsByUserId(message.slaveUserId())) {
        // Each session keeps its own grants: of two sessions, one granting, only that one receives
        // the input.
        if (slave->remoteControlAccessKeeper()->isAccessGranted(message.masterUserId(), message.roomId()))
            recipients.append(finder.byUserSessionId(slave->userSessionId()));
    }
    recipients.sendToClients(message);
}
} // namespace network_message_processor_impl
