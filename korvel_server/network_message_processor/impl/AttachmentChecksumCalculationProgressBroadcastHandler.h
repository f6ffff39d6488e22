#pragma once

// Relays a client's checksum progress unchanged to every member of the attachment's room, the
// sender's own sessions included; an unknown attachment is logged and relayed nowhere. Main thread only.

#include <client_server_protocol/src/AttachmentChecksumCalculationProgressBroadcast.h>

class KorvelServer;
class TcpConnection;
class UserSession;

namespace network_message_processor_impl
{
class AttachmentChecksumCalculationProgressBroadcastHandler
{
public:
    // Called by the processor once the sender's session is known and the permission granted.
    static void handle(const client_server_protocol::AttachmentChecksumCalculationProgressBroadcast& message,
                       KorvelServer* server, UserSession* session, TcpConnection* connection);
};
} // namespace network_message_processor_impl
