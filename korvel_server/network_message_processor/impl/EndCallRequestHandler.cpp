/*
 * Passes the call id and the requester's session to the call manager and answers alike whatever
 * comes of it.
 */
#include "EndCallRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <korvel_server_core/CallManager.h>
#include <korvel_server_core/KorvelServer.h>

namespace network_message_processor_impl
{

client_server_protocol::Response* EndCallRequestHandler::handle()
{
    // Without a session there is no party to end the call for, so the manager is not asked.
    if (UserSession* session = userSession())
        korvelServer()->callManager()->endCall(session, m_request.callId());
    return new client_server_protocol::EndCallResponse(m_request.requestId());
}

KORVEL_REQUEST_HANDLER(EndCallRequest)

} // namespace network_message_processor_impl
