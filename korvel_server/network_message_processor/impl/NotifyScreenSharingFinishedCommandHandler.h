#pragma once

// The end of a screen share: the sender's remote-control grants in the room are withdrawn and
// the room hears ScreenSharingFinishedEvent, the sending session only with screen-sharing echo on. Main thread only.

#include <client_server_protocol/src/NotifyScreenSharingFinishedCommand.h>

class KorvelServer;
class TcpConnection;
class UserSession;

namespace network_message_processor_impl
{
class NotifyScreenSharingFinishedCommandHandler
{
public:
    // Called by the processor once the sender's session is known and the permission granted.
    static void handle(const client_server_protocol::NotifyScreenSharingFinishedCommand& message, KorvelServer* server,
                       UserSession* session, TcpConnection* connection);
};
} // namespace network_message_processor_impl
