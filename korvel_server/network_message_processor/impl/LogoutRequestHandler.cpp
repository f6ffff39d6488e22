#include "LogoutRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <korvel_server_core/UserSession.h>

namespace network_message_processor_impl
{

client_server_protocol::Response* LogoutRequestHandler::handle()
{
    // Deferred, so the answer reaches the connection before the session unbinds it.
    if (UserSession* session = userSession())
        session->deleteLater();
    return new client_server_protocol::LogoutResponse(m_request.requestId());
}

KORVEL_REQUEST_HANDLER(LogoutRequest)

} // namespace network_message_processor_impl
