/*
 * Refuses an unknown status number, then gives the chosen status to the server's presence manager
 * under the user id of the requester's session.
 */
#include "SetPresenceStatusRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/PresenceStatusManager.h>
#include <korvel_server_core/UserSession.h>

using client_server_protocol::ResponseError;

namespace network_message_processor_impl
{

client_server_protocol::Response* SetPresenceStatusRequestHandler::handle()
{
    // The parse's fallback for an unknown number must not become the user's status.
    if (m_request.hasOutOfTableEnumeration())
        return new client_server_protocol::SetPresenceStatusResponse(
            m_request.requestId(),
            ResponseError(client_server_protocol::ResponseErrorCode::ClientError, QStringLiteral("Unknown PresenceStatus")));
    // The session serves only to find the user: the status is kept per user, so it covers that
    // user's other sessions too. Without a session nothing is stored, yet the response reports no
    // error.
    if (UserSession* session = userSession())
        korvelServer()->presenceStatusManager()->setPresenceStatus(session->userId(), m_request.presenceStatus());
    return new client_server_protocol::SetPresenceStatusResponse(m_request.requestId());
}

KORVEL_REQUEST_HANDLER(SetPresenceStatusRequest)

} // namespace network_message_processor_impl
