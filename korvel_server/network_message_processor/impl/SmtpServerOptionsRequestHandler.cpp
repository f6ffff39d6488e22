/*
 * Reads the mail options from the server property engine and wraps them in a response.
 */
#include "SmtpServerOptionsRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <korvel_server_core/KorvelServer.h>

#include <client_server_protocol/src/SmtpServerOptionsResponse.h>
#include <engine/Engine.h>
#include <engine/ServerPropertyEngine.h>

namespace network_message_processor_impl
{

client_server_protocol::Response* SmtpServerOptionsRequestHandler::handle()
{
    // The default ResponseError means no error. The options still contain the stored password
    // here, so this relies on the response to blank it.
    return new client_server_protocol::SmtpServerOptionsResponse(
        m_request.requestId(), client_server_protocol::ResponseError(), korvelServer()->engine()->serverPropertyEngine()->smtpServerOptions());
}

KORVEL_REQUEST_HANDLER(SmtpServerOptionsRequest)

} // namespace network_message_processor_impl
