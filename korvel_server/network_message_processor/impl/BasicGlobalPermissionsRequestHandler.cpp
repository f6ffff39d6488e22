/*
 * Builds the answer in a single step from the request's id and the permissions that the
 * ServerPropertyEngine returns at the time of the call; the handler caches nothing between
 * requests.
 */
#include "BasicGlobalPermissionsRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <korvel_server_core/KorvelServer.h>
#include <client_server_protocol/src/BasicGlobalPermissionsResponse.h>
#include <engine/Engine.h>
#include <engine/ServerPropertyEngine.h>

using namespace client_server_protocol;

namespace network_message_processor_impl
{

Response* BasicGlobalPermissionsRequestHandler::handle()
{
    // The handler keeps no pointer to the new response, so the caller of handle() has to take it
    // over.
    return new BasicGlobalPermissionsResponse(
        m_request.requestId(), korvelServer()->engine()->serverPropertyEngine()->basicGlobalPermissions());
}

KORVEL_REQUEST_HANDLER(BasicGlobalPermissionsRequest)

} // namespace network_message_processor_impl
