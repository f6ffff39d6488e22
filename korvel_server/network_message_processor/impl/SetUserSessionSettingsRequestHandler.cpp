/*
 * Passes the settings to the requester's session, if there is one, and answers the same way in
 * both cases.
 */
#include "SetUserSessionSettingsRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <korvel_server_core/UserSession.h>

namespace network_message_processor_impl
{

client_server_protocol::Response* SetUserSessionSettingsRequestHandler::handle()
{
    // Without a session the settings are dropped and the client still gets no error.
    if (UserSession* session = userSession())
        session->setUserSessionSettings(m_request.userSessionSettings());
    return new client_server_protocol::SetUserSessionSettingsResponse(m_request.requestId());
}

KORVEL_REQUEST_HANDLER(SetUserSessionSettingsRequest)

} // namespace network_message_processor_impl
