/*
 * Tells a client whether self-registration is open and whether an e-mail address must be verified.
 * Both flags come from one copy of the stored options, and only these two are sent, not the
 * options object itself as UserSelfRegistrationOptionsRequestHandler does.
 */
#include "UserSelfRegistrationRequirementsRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <korvel_server_core/KorvelServer.h>

#include <client_server_protocol/src/UserSelfRegistrationRequirementsResponse.h>
#include <engine/Engine.h>
#include <engine/ServerPropertyEngine.h>
#include <persistent_data_entities/UserSelfRegistrationOptions.h>

namespace network_message_processor_impl
{

client_server_protocol::Response* UserSelfRegistrationRequirementsRequestHandler::handle()
{
    const UserSelfRegistrationOptions options = korvelServer()->engine()->serverPropertyEngine()->userSelfRegistrationOptions();
    return new client_server_protocol::UserSelfRegistrationRequirementsResponse(
        m_request.requestId(), options.isUserSelfRegistrationEnabled(), options.isEmailVerificationRequired());
}

KORVEL_REQUEST_HANDLER(UserSelfRegistrationRequirementsRequest)

} // namespace network_message_processor_impl
