/*
 * Answers with the self-registration options as the server property engine holds them at that
 * moment. handle() builds the whole response in one call, with a default-constructed
 * ResponseError, and hands it to its caller as a new object.
 */
#include "UserSelfRegistrationOptionsRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <korvel_server_core/KorvelServer.h>

#include <client_server_protocol/src/UserSelfRegistrationOptionsResponse.h>
#include <engine/Engine.h>
#include <engine/ServerPropertyEngine.h>

namespace network_message_processor_impl
{

client_server_protocol::Response* UserSelfRegistrationOptionsRequestHandler::handle()
{
    return new client_server_protocol::UserSelfRegistrationOptionsResponse(
        m_request.requestId(), client_server_protocol::ResponseError(),
        korvelServer()->engine()->serverPropertyEngine()->userSelfRegistrationOptions());
}

KORVEL_REQUEST_HANDLER(UserSelfRegistrationOptionsRequest)

} // namespace network_message_processor_impl
