/*
 * Reads the private room permissions from the ServerPropertyEngine each time handle() runs and
 * wraps them in a response under the request's id, so a later request sees whatever the engine
 * returns then.
 */
#include "BasicPrivateRoomPermissionsRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <korvel_server_core/KorvelServer.h>
#include <client_server_protocol/src/BasicPrivateRoomPermissionsResponse.h>
#include <engine/Engine.h>
#include <engine/ServerPropertyEngine.h>

using namespace client_server_protocol;

namespace network_message_processor_impl
{

Response* BasicPrivateRoomPermissionsRequestHandler::handle()
{
    // No room id is involved: the same engine value answers every requester.
    return new BasicPrivateRoomPermissionsResponse(
        m_request.requestId(), korvelServer()->engine()->serverPropertyEngine()->basicPrivateRoomPermissions());
}

KORVEL_REQUEST_HANDLER(BasicPrivateRoomPermissionsRequest)

} // namespace network_message_processor_impl
