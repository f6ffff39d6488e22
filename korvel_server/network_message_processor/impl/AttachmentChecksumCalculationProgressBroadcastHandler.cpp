/*
 * Resolves the attachment of a progress message to its room and sends the same message to the
 * connections found for that room.
 */
#include "AttachmentChecksumCalculationProgressBroadcastHandler.h"

#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/TcpConnectionFinder.h>

#include <engine/AttachmentEngine.h>
#include <engine/Engine.h>
#include <persistent_data_entities/Attachment.h>

#include <QDebug>

namespace network_message_processor_impl
{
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
    // The room comes from the stored record, not from the sender, so the client's message needs to
    // name only the attachment and cannot choose the receivers.
    TcpConnectionFinder(server).byRoomId(attachment.roomId()).sendToClients(message);
}
} // namespace network_message_processor_impl
