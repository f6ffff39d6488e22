/*
 * Reads the TLS option record from the server property engine anew for each request and hands it
 * to the response with an empty error; it changes nothing and keeps no copy.
 */
#include "ServerSslOptionsRequestHandler.h"

#include <network_message_processor/impl/RequestHandlerCreator.h>

#include <korvel_server_core/KorvelServer.h>

#include <client_server_protocol/src/ServerSslOptionsResponse.h>
#include <engine/Engine.h>
#include <engine/ServerPropertyEngine.h>

namespace network_message_processor_impl
{

client_server_protocol::Response* ServerSslOptionsRequestHandler::handle()
{
    return new client_server_protocol::ServerSslOptionsResponse(
        m_request.requestId(), client_server_protocol::ResponseError(), korvelServer()->engine()->serverPropertyEngine()->serverSslOptions());
}

KORVEL_REQUEST_HANDLER(ServerSslOptionsRequest)

} // namespace network_message_processor_impl
