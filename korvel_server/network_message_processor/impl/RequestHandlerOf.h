#pragma once

// The base of the handler of one request class: it holds the handler's own copy of the request,
// made from the request the factory read as that class. Main thread only, like every handler.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/Response.h>

namespace network_message_processor_impl
{

template <typename RequestClass>
class RequestHandlerOf : public RequestHandler
{
public:
    explicit RequestHandlerOf(const RequestClass& request) : m_request(request) {}

protected:
    client_server_protocol::Response* errorResponse(const client_server_protocol::ResponseError& error) const override
    {
        const QSharedPointer<client_server_protocol::Response> response =
            client_server_protocol::NetworkMessage::createErrorResponse(m_request, error);
        return response ? static_cast<client_server_protocol::Response*>(response->clone()) : nullptr;
    }

    RequestClass m_request;
};

} // namespace network_message_processor_impl
