/*
 * Replaces the server's push notification options with those in the request and answers with the
 * request id.
 */
#include "SetPushNotificationOptionsRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <korvel_server_core/KorvelServer.h>

#include <client_server_protocol/src/SetPushNotificationOptionsRequest.h>
#include <engine/Engine.h>
#include <engine/ServerPropertyEngine.h>

namespace network_message_processor_impl
{

client_server_protocol::Response* SetPushNotificationOptionsRequestHandler::handle()
{
    // The options go in as one object, not merged with the stored ones, so the request has to
    // carry the complete set.
    korvelServer()->engine()->serverPropertyEngine()->setPushNotificationOptions(m_request.pushNotificationOptions());
    return new client_server_protocol::SetPushNotificationOptionsResponse(m_request.requestId());
}

KORVEL_REQUEST_HANDLER(SetPushNotificationOptionsRequest)

} // namespace network_message_processor_impl
