/*
 * Hands the permissions in the request to the server property engine and answers with the request
 * id.
 */
#include "SetBasicGlobalPermissionsRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <korvel_server_core/KorvelServer.h>
#include <engine/Engine.h>
#include <engine/ServerPropertyEngine.h>

using namespace client_server_protocol;

namespace network_message_processor_impl
{

Response* SetBasicGlobalPermissionsRequestHandler::handle()
{
    // The handler looks at no result of the setter, so the response is built without an error.
    korvelServer()->engine()->serverPropertyEngine()->setBasicGlobalPermissions(m_request.basicGlobalPermissions());
    return new SetBasicGlobalPermissionsResponse(m_request.requestId());
}

KORVEL_REQUEST_HANDLER(SetBasicGlobalPermissionsRequest)

} // namespace network_message_processor_impl
