#include "ClientBroadcastHandlers.h"

#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/sessions/RemoteControlAccessKeeper.h>
#include <korvel_server_core/sessions/SvcVideoQualityManager.h>
#include <korvel_server_core/fan_out/TcpConnectionFinder.h>
#include <korvel_server_core/sessions/UserSession.h>
#include <korvel_server_core/sessions/UserSessionPool.h>

#include <client_server_protocol/src/ConnectionMessages.h>
#include <client_server_protocol/src/SessionCallMessages.h>
#include <engine/AttachmentEngine.h>
#include <engine/Engine.h>
#include <engine/UserToRoomRelationEngine.h>
#include <persistent_data_entities/Attachment.h>
#include <tcp_connection/TcpConnection.h>

#include <QDebug>

using client_server_protocol::NetworkMessageType;

namespace network_message_processor_impl
{
bool handleClientBroadcast(const client_server_protocol::NetworkMessage& message, KorvelServer* server,
                           UserSession* session, TcpConnection* connection)
{
    switch (message.type().value()) {
#define KORVEL_CLIENT_BROADCAST_CASE(Message, gate, rule, decide, run) KORVEL_CLIENT_BROADCAST_##run(Message)
#define KORVEL_CLIENT_BROADCAST_Sync(Message)
#define KORVEL_CLIENT_BROADCAST_Handler(Message)
#define KORVEL_CLIENT_BROADCAST_Refused(Message)
#define KORVEL_CLIENT_BROADCAST_Broadcast(MessageClass)                                                            \
    case NetworkMessageType::MessageClass:                                                                         \
        MessageClass##Handler::handle(static_cast<const client_server_protocol::MessageClass&>(message), server,   \
                                      session, connection);                                                        \
        return true;
        KORVEL_REQUEST_ROUTES(KORVEL_CLIENT_BROADCAST_CASE)
#undef KORVEL_CLIENT_BROADCAST_CASE
    default:
        return false;
    }
}

// Relays a client's checksum progress unchanged to every member of the attachment's room, the
// sender's own sessions included; an unknown attachment is logged and relayed nowhere.
void AttachmentChecksumCalculationProgressBroadcastHandler::handle(
    const client_server_protocol::AttachmentChecksumCalculationProgressBroadcast& message, KorvelServer* server,
    UserSession* /*session*/, TcpConnection* /*connection*/)
{
    const Attachment attachment =
        server->engine()->attachmentEngine()->findAttachmentByAttachmentId(message.attachmentId());
    if (attachment.isNull()) {
        qCritical() << "Attachment not fount by attachmentId=" << message.attachmentId();
        return;
    }
    TcpConnectionFinder(server).byRoomId(attachment.roomId()).sendToClients(message);
}

// Relays a camera snapshot to everyone who shares a room with the sender, the sender's own
// connections included; a snapshot on behalf of another user is refused with a ServerErrorEvent.
void CameraSnapshotBroadcastHandler::handle(const client_server_protocol::CameraSnapshotBroadcast& message,
                                            KorvelServer* server, UserSession* session, TcpConnection* connection)
{
    if (message.userId() != session->userId()) {
        connection->sendToClient(
            client_server_protocol::ServerErrorEvent(QStringLiteral("session->userId() != broadcast.userId()")));
        return;
    }
    const FlatSet<qint64> userIds =
        server->engine()->userToRoomRelationEngine()->userIdsByMutualRooms(session->userId());
    TcpConnectionFinder(server).byUserIds(userIds.values()).sendToClients(message);
}

// The end of a screen share: the sender's remote-control grants in the room are withdrawn and
// the room hears ScreenSharingFinishedEvent, the sending session only with screen-sharing echo on.
void NotifyScreenSharingFinishedCommandHandler::handle(
    const client_server_protocol::NotifyScreenSharingFinishedCommand& message, KorvelServer* server,
    UserSession* session, TcpConnection* /*connection*/)
{
    session->remoteControlAccessKeeper()->onScreenSharingFinished(message.roomId());
    TcpConnectionList connections = TcpConnectionFinder(server).byRoomId(message.roomId());
    if (!session->userSessionSettings().isScreenSharingEchoEnabled())
        connections.removeAllByUserSessionId(session->userSessionId());
    connections.sendToClients(client_server_protocol::ScreenSharingFinishedEvent(message.roomId(), session->userId()));
}

// Remote input from the controlling user, delivered only to the sessions of the controlled user
// that granted that user control in that room; input on behalf of another user is dropped.
void RemoteUserInputEventHandler::handle(const client_server_protocol::RemoteUserInputEvent& message,
                                         KorvelServer* server, UserSession* session, TcpConnection* /*connection*/)
{
    if (message.masterUserId() != session->userId())
        return;
    TcpConnectionFinder finder(server);
    TcpConnectionList recipients;
    for (UserSession* slave : server->userSessionPool()->userSessionsByUserId(message.slaveUserId())) {
        if (slave->remoteControlAccessKeeper()->isAccessGranted(message.masterUserId(), message.roomId()))
            recipients.append(finder.byUserSessionId(slave->userSessionId()));
    }
    recipients.sendToClients(message);
}

// A receiver's confirmation of an SVC video frame, for its session's quality manager; nothing is sent.
void SvcVideoFrameEventConfirmationCommandHandler::handle(
    const client_server_protocol::SvcVideoFrameEventConfirmationCommand& message, KorvelServer* /*server*/,
    UserSession* session, TcpConnection* /*connection*/)
{
    session->svcVideoQualityManager()->onSvcVideoFrameEventConfirmation(message);
}

// Relays a typing notice to the room, the sender's other sessions included but never back to
// the sending session; a notice on behalf of another user is dropped.
void TypingStateBroadcastHandler::handle(const client_server_protocol::TypingStateBroadcast& message,
                                         KorvelServer* server, UserSession* session, TcpConnection* /*connection*/)
{
    if (message.userId() != session->userId())
        return;
    TcpConnectionList connections = TcpConnectionFinder(server).byRoomId(message.roomId());
    connections.removeAllByUserSessionId(session->userSessionId());
    connections.sendToClients(message);
}
} // namespace network_message_processor_impl
