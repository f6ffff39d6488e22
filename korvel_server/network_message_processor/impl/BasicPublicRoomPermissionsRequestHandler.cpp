/*
 * Turns one ServerPropertyEngine read into the response, with no branch and no error path of its
 * own; the request contributes nothing but its id.
 */
#include "BasicPublicRoomPermissionsRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <korvel_server_core/KorvelServer.h>
#include <client_server_protocol/src/BasicPublicRoomPermissionsResponse.h>
#include <engine/Engine.h>
#include <engine/ServerPropertyEngine.h>

using namespace client_server_protocol;

namespace network_message_processor_impl
{

Response* BasicPublicRoomPermissionsRequestHandler::handle()
{
    // The value is fetched here and not in the constructor, so it is as current as the answer.
    return new BasicPublicRoomPermissionsResponse(
        m_request.requestId(), korvelServer()->engine()->serverPropertyEngine()->basicPublicRoomPermissions());
}

KORVEL_REQUEST_HANDLER(BasicPublicRoomPermissionsRequest)

} // namespace network_message_processor_impl
