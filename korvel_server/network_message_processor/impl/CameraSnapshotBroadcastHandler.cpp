/*
 * Compares the user id in the message with the session's before anything is relayed, then turns
 * the users of the mutual rooms into connections and sends them the message unchanged.
 */
#include "CameraSnapshotBroadcastHandler.h"

#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/TcpConnectionFinder.h>
#include <korvel_server_core/UserSession.h>

#include <client_server_protocol/src/ServerErrorEvent.h>
#include <engine/Engine.h>
#include <engine/UserToRoomRelationEngine.h>
#include <tcp_connection/TcpConnection.h>

namespace network_message_processor_impl
{
void CameraSnapshotBroadcastHandler::handle(const client_server_protocol::CameraSnapshotBroadcast& message,
                                            KorvelServer* server, UserSession* session, TcpConnection* connection)
{
    // With session user 5 and message user 7, the error goes to this connection alone and the
    // return keeps the snapshot from being relayed.
    if (message.userId() != session->userId()) {
        connection->sendToClient(
            client_server_protocol::ServerErrorEvent(QStringLiteral("session->userId() != broadcast.userId()")));
        return;
    }
    const FlatSet<qint64> userIds =
        server->engine()->userToRoomRelationEngine()->userIdsByMutualRooms(session->userId());
    TcpConnectionFinder(server).byUserIds(userIds.values()).sendToClients(message);
}
} // namespace network_message_processor_impl
