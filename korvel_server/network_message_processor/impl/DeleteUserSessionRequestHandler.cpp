/*
 * Finds a session by the hash of its id, checks that the requester may end it, and schedules its
 * deletion. The response is built while the session object still exists, because deletion waits
 * for the event loop.
 */
#include "DeleteUserSessionRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/UserSession.h>
#include <korvel_server_core/UserSessionPool.h>

#include <engine/Engine.h>
#include <engine/UserEngine.h>
#include <permission_watchers/Permission.h>
#include <persistent_data_entities/User.h>

using client_server_protocol::ResponseError;

namespace network_message_processor_impl
{

client_server_protocol::Response* DeleteUserSessionRequestHandler::handle()
{
    const User requester = korvelServer()->engine()->userEngine()->findUserByUserId(userId());
    UserSession* session = korvelServer()->userSessionPool()->findUserSessionByUserSessionIdHash(m_request.userSessionIdHash());
    if (!session)
        return new client_server_protocol::DeleteUserSessionResponse(m_request.requestId());
    // Ownership is tested first, so a user's own session needs no administrator rights. User 7
    // ending a session of user 9 passes only if the account of 7 is found and is an administrator.
    if (session->userId() != userId() && !(!requester.isNull() && requester.isAdmin()))
        return new client_server_protocol::DeleteUserSessionResponse(
            m_request.requestId(), ResponseError::commonError(Permission(false, QString()).toString()));
    // Later: the answer goes out first, also to a client that ends its own session.
    session->deleteLater();
    return new client_server_protocol::DeleteUserSessionResponse(m_request.requestId());
}

KORVEL_REQUEST_HANDLER(DeleteUserSessionRequest)

} // namespace network_message_processor_impl
