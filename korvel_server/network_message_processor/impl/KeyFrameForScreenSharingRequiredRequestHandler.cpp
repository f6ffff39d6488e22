/*
 * Passes a request for a key frame on to the user who publishes the screen and answers the
 * requester at once, without waiting for the publisher.
 */
#include "KeyFrameForScreenSharingRequiredRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <korvel_server_core/TcpConnectionFinder.h>

#include <client_server_protocol/src/KeyFrameForScreenSharingRequiredEvent.h>

namespace network_message_processor_impl
{

client_server_protocol::Response* KeyFrameForScreenSharingRequiredRequestHandler::handle()
{
    // The event carries only the room id, so the publisher does not learn who asked.
    TcpConnectionFinder(korvelServer())
        .byUserId(m_request.screenPublisherUserId())
        .sendToClients(client_server_protocol::KeyFrameForScreenSharingRequiredEvent(m_request.roomId()));
    return new client_server_protocol::KeyFrameForScreenSharingRequiredResponse(m_request.requestId());
}

KORVEL_REQUEST_HANDLER(KeyFrameForScreenSharingRequiredRequest)

} // namespace network_message_processor_impl
