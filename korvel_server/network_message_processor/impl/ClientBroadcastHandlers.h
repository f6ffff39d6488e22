#pragma once

// The client messages that are no requests: relayed to other clients or fed into the sender
// session's services, each by the static handle() of the handler class its route (RequestRoutes.h,
// run Broadcast) declares here. Called once the sender's session is known and the permission
// granted. Main thread only.

#include <network_message_processor/impl/RequestRoutes.h>

#include <client_server_protocol/src/NetworkMessageClasses.h>

class KorvelServer;
class TcpConnection;
class UserSession;

namespace network_message_processor_impl
{
// Runs the handler of the message's type and returns true; false, with nothing done, for a type
// without one.
bool handleClientBroadcast(const client_server_protocol::NetworkMessage& message, KorvelServer* server,
                           UserSession* session, TcpConnection* connection);

#define KORVEL_BROADCAST_HANDLER(Message, gate, rule, decide, run) KORVEL_BROADCAST_HANDLER_##run(Message)
#define KORVEL_BROADCAST_HANDLER_Broadcast(Message)                                                               \
    class Message##Handler                                                                                        \
    {                                                                                                             \
    public:                                                                                                       \
        static void handle(const client_server_protocol::Message& message, KorvelServer* server,                  \
                           UserSession* session, TcpConnection* connection);                                      \
    };
#define KORVEL_BROADCAST_HANDLER_Sync(Message)
#define KORVEL_BROADCAST_HANDLER_Handler(Message)
#define KORVEL_BROADCAST_HANDLER_Refused(Message)
KORVEL_REQUEST_ROUTES(KORVEL_BROADCAST_HANDLER)
#undef KORVEL_BROADCAST_HANDLER
} // namespace network_message_processor_impl
