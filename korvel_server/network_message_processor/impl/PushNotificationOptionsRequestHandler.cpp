/*
 * Reads the options from the server property engine at the moment of the request and sends them
 * back, changing nothing.
 */
#include "PushNotificationOptionsRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <korvel_server_core/KorvelServer.h>

#include <client_server_protocol/src/PushNotificationOptionsResponse.h>
#include <engine/Engine.h>
#include <engine/ServerPropertyEngine.h>

namespace network_message_processor_impl
{

client_server_protocol::Response* PushNotificationOptionsRequestHandler::handle()
{
    // The default-built ResponseError fills the error argument, as this handler has no failure
    // branch of its own.
    return new client_server_protocol::PushNotificationOptionsResponse(
        m_request.requestId(), client_server_protocol::ResponseError(), korvelServer()->engine()->serverPropertyEngine()->pushNotificationOptions());
}

KORVEL_REQUEST_HANDLER(PushNotificationOptionsRequest)

} // namespace network_message_processor_impl
