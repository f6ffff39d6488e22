/*
 * Makes sure the caller has a session, leaves the ringing to the call manager and turns its yes or
 * no into the answer.
 */
#include "StartCallRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <korvel_server_core/CallManager.h>
#include <korvel_server_core/KorvelServer.h>

using client_server_protocol::ResponseError;
using client_server_protocol::StartCallResponse;

namespace network_message_processor_impl
{

client_server_protocol::Response* StartCallRequestHandler::handle()
{
    UserSession* session = userSession();
    // Must come before startCall, which is given this session as the caller.
    if (!session)
        return new StartCallResponse(m_request.requestId(), ResponseError::commonError(QStringLiteral("Session not found")));
    if (!korvelServer()->callManager()->startCall(session, m_request.callId(), m_request.roomId(), m_request.calleeUserId()))
        return new StartCallResponse(m_request.requestId(),
                                     ResponseError::commonError(QStringLiteral("No network connection to the callee")));
    // Success means that the callee was reached, not that the call was accepted.
    return new StartCallResponse(m_request.requestId());
}

KORVEL_REQUEST_HANDLER(StartCallRequest)

} // namespace network_message_processor_impl
