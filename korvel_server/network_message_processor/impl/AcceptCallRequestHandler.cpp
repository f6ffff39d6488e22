/*
 * Looks up the requester's session, lets the call manager accept the call for it, and turns a
 * false result into an error response.
 */
#include "AcceptCallRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <korvel_server_core/CallManager.h>
#include <korvel_server_core/KorvelServer.h>

using client_server_protocol::AcceptCallResponse;
using client_server_protocol::ResponseError;

namespace network_message_processor_impl
{

client_server_protocol::Response* AcceptCallRequestHandler::handle()
{
    UserSession* session = userSession();
    // The session test stands first, so acceptCall() never gets a null session; without one the
    // code falls through to the plain response.
    if (session && !korvelServer()->callManager()->acceptCall(session, m_request.callId()))
        return new AcceptCallResponse(m_request.requestId(),
                                      ResponseError::commonError(QStringLiteral("Network connection to the caller was lost")));
    return new AcceptCallResponse(m_request.requestId());
}

KORVEL_REQUEST_HANDLER(AcceptCallRequest)

} // namespace network_message_processor_impl
