#pragma once

// A receiver's confirmation of an SVC video frame, for its session's quality manager; nothing is sent. Main thread only.

#include <client_server_protocol/src/SvcVideoFrameEventConfirmationCommand.h>

class KorvelServer;
class TcpConnection;
class UserSession;

namespace network_message_processor_impl
{
class SvcVideoFrameEventConfirmationCommandHandler
{
public:
    // Called by the processor once the sender's session is known and the permission granted.
    static void handle(const client_server_protocol::SvcVideoFrameEventConfirmationCommand& message,
                       KorvelServer* server, UserSession* session, TcpConnection* connection);
};
} // namespace network_message_processor_impl
