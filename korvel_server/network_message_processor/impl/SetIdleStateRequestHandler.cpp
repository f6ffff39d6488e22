/*
 * Passes the idle flag to the requester's session, if there is one.
 */
#include "SetIdleStateRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <korvel_server_core/UserSession.h>

namespace network_message_processor_impl
{

client_server_protocol::Response* SetIdleStateRequestHandler::handle()
{
    // Without a session the flag is dropped, and the response is the same as on success.
    if (UserSession* session = userSession())
        session->setIdle(m_request.isIdleState());
    return new client_server_protocol::SetIdleStateResponse(m_request.requestId());
}

KORVEL_REQUEST_HANDLER(SetIdleStateRequest)

} // namespace network_message_processor_impl
