/*
 * Collects a slice of a room's messages and the attachments that belong to them, so that the
 * client gets both in one response.
 */
#include "LatestTextMessagesInRoomRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <client_server_protocol/src/LatestTextMessagesInRoomResponse.h>

#include <korvel_server_core/KorvelServer.h>

#include <engine/AttachmentEngine.h>
#include <engine/Engine.h>
#include <engine/TextMessageEngine.h>
#include <persistent_data_entities/AttachmentSet.h>
#include <persistent_data_entities/TextMessageSet.h>

namespace network_message_processor_impl
{

client_server_protocol::Response* LatestTextMessagesInRoomRequestHandler::handle()
{
    Engine* engine = korvelServer()->engine();
    const TextMessageSet messages = engine->textMessageEngine()->selectLatestTextMessagesInRoom(
        m_request.roomId(), m_request.greaterThanTextMessageId(), m_request.maxTextMessagesLimit());
    QList<Attachment> attachments;
    // One lookup per message, so the work grows with the number of messages selected. The result
    // is one flat list in message order: three messages with 2, 0 and 1 attachments give 3
    // entries.
    for (const TextMessage& message : messages.list())
        attachments += engine->attachmentEngine()->selectAttachmentsByTextMessageId(message.textMessageId()).list();
    return new client_server_protocol::LatestTextMessagesInRoomResponse(m_request.requestId(), m_request.roomId(), messages,
                                                                       AttachmentSet(attachments));
}

KORVEL_REQUEST_HANDLER(LatestTextMessagesInRoomRequest)

} // namespace network_message_processor_impl
