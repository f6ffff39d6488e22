/*
 * Fetches messages by id on behalf of one user: the requester's id goes into the engine query,
 * which does the filtering, and an id that was left out shows only by its absence from the
 * response.
 */
#include "TextMessagesRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <client_server_protocol/src/TextMessagesResponse.h>

#include <korvel_server_core/KorvelServer.h>

#include <engine/Engine.h>
#include <engine/TextMessageEngine.h>
#include <persistent_data_entities/TextMessageSet.h>

namespace network_message_processor_impl
{

client_server_protocol::Response* TextMessagesRequestHandler::handle()
{
    return new client_server_protocol::TextMessagesResponse(
        m_request.requestId(),
        korvelServer()->engine()->textMessageEngine()->selectTextMessagesByTextMessageIdsForUser(m_request.ids(), userId()));
}

KORVEL_REQUEST_HANDLER(TextMessagesRequest)

} // namespace network_message_processor_impl
