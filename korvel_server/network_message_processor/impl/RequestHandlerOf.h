#pragma once

// The base of the handler of one request class: it holds the handler's own copy of the request,
// made from the request the factory read as that class. Main thread only, like every handler.

#include <network_message_processor/RequestHandler.h>

namespace network_message_processor_impl
{

template <typename RequestClass>
class RequestHandlerOf : public RequestHandler
{
public:
    explicit RequestHandlerOf(const RequestClass& request) : m_request(request) {}

protected:
    RequestClass m_request;
};

} // namespace network_message_processor_impl
