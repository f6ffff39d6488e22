/*
 * Hands the token to the requester's session and answers without looking at the outcome.
 */
#include "SetVoIPDeviceTokenRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <korvel_server_core/UserSession.h>

namespace network_message_processor_impl
{

client_server_protocol::Response* SetVoIPDeviceTokenRequestHandler::handle()
{
    // Without a session the token is dropped here, not kept for a later session.
    if (UserSession* session = userSession())
        session->setVoIpDeviceToken(m_request.voIPDeviceToken());
    return new client_server_protocol::SetVoIPDeviceTokenResponse(m_request.requestId());
}

KORVEL_REQUEST_HANDLER(SetVoIPDeviceTokenRequest)

} // namespace network_message_processor_impl
