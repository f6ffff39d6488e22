/*
 * Answers whether a user name could be taken right now; nothing is reserved, so the name may be
 * gone by the time an account is created.
 */
#include "IsUserNameAvailableRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <korvel_server_core/KorvelServer.h>

#include <client_server_protocol/src/IsUserNameAvailableResponse.h>
#include <engine/Engine.h>
#include <engine/UserEngine.h>
#include <persistent_data_entities/User.h>
#include <qtaux_core/input_validators/UserNameInputValidator.h>

namespace network_message_processor_impl
{

client_server_protocol::Response* IsUserNameAvailableRequestHandler::handle()
{
    // The validator goes first: a malformed name is reported as unavailable without a user lookup.
    const bool available = UserNameInputValidator().validate(m_request.userName()).isValid()
                           && korvelServer()->engine()->userEngine()->findUserByUserName(m_request.userName()).isNull();
    return new client_server_protocol::IsUserNameAvailableResponse(m_request.requestId(), available);
}

KORVEL_REQUEST_HANDLER(IsUserNameAvailableRequest)

} // namespace network_message_processor_impl
