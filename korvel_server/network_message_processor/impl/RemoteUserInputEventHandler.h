#pragma once

// Remote input from the controlling user, delivered only to the sessions of the controlled user
// that granted that user control in that room; input on behalf of another user is dropped. Main thread only.

#include <client_server_protocol/src/RemoteUserInputEvent.h>

class KorvelServer;
class TcpConnection;
class UserSession;

namespace network_message_processor_impl
{
class RemoteUserInputEventHandler
{
public:
    // Called by the processor once the sender's session is known and the permission granted.
    static void handle(const client_server_protocol::RemoteUserInputEvent& message, KorvelServer* server,
                       UserSession* session, TcpConnection* connection);
};
} // namespace network_message_processor_impl
