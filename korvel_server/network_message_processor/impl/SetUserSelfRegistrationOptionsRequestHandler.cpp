/*
 * Hands the options to the server property engine and answers without an error.
 */
#include "SetUserSelfRegistrationOptionsRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <korvel_server_core/KorvelServer.h>

#include <engine/Engine.h>
#include <engine/ServerPropertyEngine.h>

namespace network_message_processor_impl
{

client_server_protocol::Response* SetUserSelfRegistrationOptionsRequestHandler::handle()
{
    // Nothing is merged in from the stored options, so a client must send the full set, including
    // the options it does not change.
    korvelServer()->engine()->serverPropertyEngine()->setUserSelfRegistrationOptions(m_request.userSelfRegistrationOptions());
    return new client_server_protocol::SetUserSelfRegistrationOptionsResponse(m_request.requestId());
}

KORVEL_REQUEST_HANDLER(SetUserSelfRegistrationOptionsRequest)

} // namespace network_message_processor_impl
