#pragma once

// Turns a message into a regular message, an issue (whose only assignee becomes the requester) or
// a meeting (of 30 minutes from now), and marks it read by the requester. A message turned back
// into a regular one keeps its issue and meeting properties.

#include <network_message_processor/RequestHandler.h>

#include <client_server_protocol/src/SetTextMessageTypeRequest.h>

namespace network_message_processor_impl
{

class SetTextMessageTypeRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetTextMessageTypeRequestHandler(const client_server_protocol::SetTextMessageTypeRequest& request)
        : m_request(request)
    {}

    client_server_protocol::Response* handle() override;

private:
    client_server_protocol::SetTextMessageTypeRequest m_request;
};

} // namespace network_message_processor_impl
