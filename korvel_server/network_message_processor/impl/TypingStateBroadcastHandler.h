#pragma once

// Relays a typing notice to the room, the sender's other sessions included but never back to
// the sending session; a notice on behalf of another user is dropped. Main thread only.

#include <client_server_protocol/src/TypingStateBroadcast.h>

class KorvelServer;
class TcpConnection;
class UserSession;

namespace network_message_processor_impl
{
class TypingStateBroadcastHandler
{
public:
    // Called by the processor once the sender's session is known and the permission granted.
    static void handle(const client_server_protocol::TypingStateBroadcast& message, KorvelServer* server,
                       UserSession* session, TcpConnection* connection);
};
} // namespace network_message_processor_impl
