/*
 * Reads the directory options from the server property engine at the time of the request and wraps
 * them in a response.
 */
#include "DirectoryServerOptionsRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <korvel_server_core/KorvelServer.h>

#include <client_server_protocol/src/DirectoryServerOptionsResponse.h>
#include <engine/Engine.h>
#include <engine/ServerPropertyEngine.h>

namespace network_message_processor_impl
{

client_server_protocol::Response* DirectoryServerOptionsRequestHandler::handle()
{
    // The default ResponseError stands for no error; this handler has no failing path of its own.
    return new client_server_protocol::DirectoryServerOptionsResponse(
        m_request.requestId(), client_server_protocol::ResponseError(), korvelServer()->engine()->serverPropertyEngine()->directoryServerOptions());
}

KORVEL_REQUEST_HANDLER(DirectoryServerOptionsRequest)

} // namespace network_message_processor_impl
