#pragma once

// How a handler joins a factory: its source ends with KORVEL_REQUEST_HANDLER(<request class>),
// which defines the creator the factory's table calls, and the factory's table gets one line
// with the request class. The creator trusts the type code: the request is of that class.

#include <network_message_processor/RequestHandler.h>

namespace client_server_protocol
{
class Request;
}

namespace network_message_processor_impl
{
using RequestHandlerCreator = RequestHandler* (*)(const client_server_protocol::Request& request);
}

#define KORVEL_REQUEST_HANDLER_CREATOR(RequestClass) new##RequestClass##Handler

// Declares, in network_message_processor_impl, the creator of one request class's handler.
#define KORVEL_DECLARE_REQUEST_HANDLER_CREATOR(RequestClass) \
    RequestHandler* KORVEL_REQUEST_HANDLER_CREATOR(RequestClass)(const client_server_protocol::Request& request);

// At namespace scope of network_message_processor_impl, after the handler class.
#define KORVEL_REQUEST_HANDLER(RequestClass)                                                                  \
    RequestHandler* KORVEL_REQUEST_HANDLER_CREATOR(RequestClass)(const client_server_protocol::Request& request) \
    {                                                                                                         \
        return new RequestClass##Handler(static_cast<const client_server_protocol::RequestClass&>(request));  \
    }
