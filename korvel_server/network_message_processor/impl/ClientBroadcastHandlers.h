#pragma once

// The client messages that are no requests: relayed to other clients or fed into the sender
// session's services, each by the handler of its class. Main thread only.

class KorvelServer;
class TcpConnection;
class UserSession;

namespace client_server_protocol
{
class NetworkMessage;
}

namespace network_message_processor_impl
{
// Runs the handler of the message's type and returns true; false, with nothing done, for a type
// without one. For a message whose sender's session is known and whose permission is granted.
bool handleClientBroadcast(const client_server_protocol::NetworkMessage& message, KorvelServer* server,
                           UserSession* session, TcpConnection* connection);
} // namespace network_message_processor_impl
