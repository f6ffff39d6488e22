/*
 * Hands the public room permissions in the request to the server property engine and answers with
 * the request id.
 */
#include "SetBasicPublicRoomPermissionsRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <korvel_server_core/KorvelServer.h>
#include <engine/Engine.h>
#include <engine/ServerPropertyEngine.h>

using namespace client_server_protocol;

namespace network_message_processor_impl
{

Response* SetBasicPublicRoomPermissionsRequestHandler::handle()
{
    // One value for the whole server: the request names no room here, and no single room is looked
    // up.
    korvelServer()->engine()->serverPropertyEngine()->setBasicPublicRoomPermissions(
        m_request.basicPublicRoomPermissions());
    return new SetBasicPublicRoomPermissionsResponse(m_request.requestId());
}

KORVEL_REQUEST_HANDLER(SetBasicPublicRoomPermissionsRequest)

} // namespace network_message_processor_impl
