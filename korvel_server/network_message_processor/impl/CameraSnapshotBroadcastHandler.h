#pragma once

// Relays a camera snapshot to everyone who shares a room with the sender, the sender's own
// connections included; a snapshot on behalf of another user is refused with a ServerErrorEvent. Main thread only.

#include <client_server_protocol/src/CameraSnapshotBroadcast.h>

class KorvelServer;
class TcpConnection;
class UserSession;

namespace network_message_processor_impl
{
class CameraSnapshotBroadcastHandler
{
public:
    // Called by the processor once the sender's session is known and the permission granted.
    static void handle(const client_server_protocol::CameraSnapshotBroadcast& message, KorvelServer* server,
                       UserSession* session, TcpConnection* connection);
};
} // namespace network_message_processor_impl
