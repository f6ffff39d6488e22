/*
 * Lists a user's live sessions by asking the session pool for those of the user id named in the
 * request, which need not be the requester's, and turning each into its public form. The pool's
 * order is kept.
 */
#include "UserSessionInfosRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <client_server_protocol/src/UserSessionInfosResponse.h>

#include <korvel_server_core/KorvelServer.h>
#include <korvel_server_core/UserSession.h>
#include <korvel_server_core/UserSessionPool.h>

namespace network_message_processor_impl
{

client_server_protocol::Response* UserSessionInfosRequestHandler::handle()
{
    // Stays empty for a user without sessions, who is answered in the same way.
    UserSessionInfoList infos;
    for (UserSession* session : korvelServer()->userSessionPool()->userSessionsByUserId(m_request.userId()))
        infos.append(session->toUserSessionInfo());
    return new client_server_protocol::UserSessionInfosResponse(m_request.requestId(), client_server_protocol::ResponseError(),
                                                               m_request.userId(), infos);
}

KORVEL_REQUEST_HANDLER(UserSessionInfosRequest)

} // namespace network_message_processor_impl
